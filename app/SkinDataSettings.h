#pragma once
// The main window's two skin data components, set as the window stores them (one
// block, so that a form description can take it over as it stands), both holding the
// program's stored skin package.
class TComponent;
class TSkinData;

// Creates SkinData1 and SkinData2 owned by form, in that order (the manager takes the
// first registered as its own).  Call while the form is being read: the components
// load the skin at once and register when the form has loaded.
void PlaceSkinData(TComponent* form, TSkinData*& skinData1, TSkinData*& skinData2);
