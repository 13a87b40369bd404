#pragma once
// The pieces derived from a loaded skin so that the skinners find them ready: the
// mirrored combo button, the combo composite, ComboxArrow, the tool-bar gradient, the
// sampled SkinColour and the face brush.
#include "framework/core/Types.h"

class TSkinData;

// Right after SunkEdge is read.
void MirrorComboButton(TSkinData& data);
// After all frame counts are set, in this order.
void MakeComboComposite(TSkinData& data);
void MakeComboxArrow(TSkinData& data);
void MakeToolbar(TSkinData& data);
TColor SampleSkinColour(const TSkinData& data);
void MakeFaceBrush(TSkinData& data);
