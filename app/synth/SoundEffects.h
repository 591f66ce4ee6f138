#pragma once
// The game's sound effects as synthesiser recipes: each is a file name (the
// name the game plays it by) and the tracks that make it.
#include "app/synth/Synth.h"

#include <string>
#include <vector>

namespace Synth
{

struct SoundRecipe
{
    std::string name;
    std::vector<Track> tracks;
};

// Every effect the game plays, in a fixed order.
std::vector<SoundRecipe> SoundEffects();

} // namespace Synth
