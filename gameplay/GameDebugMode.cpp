/*
 * Six button handlers funnel into one helper and differ only in the flag, caption and event they
 * hand it. The flags belong to the component but the events are static, so subscribers receive the
 * new value without learning which instance sent it.
 */
#include "gameplay/GameDebugMode.h"

#include "platform/ui/Graphic.h"

#include <string>

namespace
{

// One switch press: invert, label with the next press's action, announce.
void Toggle(bool& flag, Platform::Text* label, const std::string& what, const Platform::Event<bool>& changed)
{
    // Inverted first, because the label and the event both read the new value: a flag going from
    // true to false shows "Enable Cloud Far" and raises false.
    flag = !flag;
    if (label != nullptr)
    {
        label->text = (flag ? "Disable " : "Enable ") + what;
    }
    if (changed.HasHandlers())
    {
        changed.Raise(flag);
    }
}

} // namespace

void GameDebugMode::HandleCandyManager(Platform::Text* label)
{
    Toggle(candyActive, label, "Candy Manager", OnCandyActiveChanged);
}

void GameDebugMode::HandleTrapManager(Platform::Text* label)
{
    Toggle(trapActive, label, "Trap Manager", OnTrapActiveChanged);
}

void GameDebugMode::HandleCloudNear(Platform::Text* label)
{
    Toggle(cloudNearActive, label, "Cloud Near", OnCloudNearActiveChanged);
}

void GameDebugMode::HandleCloudFar(Platform::Text* label)
{
    Toggle(cloudFarActive, label, "Cloud Far", OnCloudFarActiveChanged);
}

void GameDebugMode::HandleRockNear(Platform::Text* label)
{
    Toggle(rockNearActive, label, "Rock Near", OnRockNearActiveChanged);
}

void GameDebugMode::HandleRockFar(Platform::Text* label)
{
    Toggle(rockFarActive, label, "Rock Far", OnRockFarActiveChanged);
}
