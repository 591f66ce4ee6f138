#pragma once
// The result and continue screen's content, built under parent: the
// screen's panel (a Screen of the UI root) with its result and continue
// offer.
#include "platform/ui/RectTransform.h"
#include "screens/UIGameOver.h"

UIGameOver& BuildResultScreen(Platform::RectTransform& parent);
