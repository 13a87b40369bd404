#pragma once
// Makes the data-aware controls known to form descriptions (framework/forms/FormReader):
// TDBGrid (with its Columns as a collection), TDBCtrlGrid, TDBEdit and TDBText.
void RegisterDataControlClasses();
