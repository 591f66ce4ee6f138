#pragma once
// Stage preparation: loads a stage's audio and notes before it is played.
// For now it only holds the notes of the prepared stage, which the road
// builder reads once the state is Init.
#include "music/NoteData.h"
#include "platform/scene/Component.h"

#include <vector>

class OnlineDataSample : public Platform::Component
{
public:
    // The notes of the prepared stage.
    static inline std::vector<NoteData> notes;
};
