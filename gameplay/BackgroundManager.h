#pragma once
// The background behind the road. So far only the song length it spreads
// its colours over, which the core sets at a fresh start.
class BackgroundManager
{
public:
    static inline float TotalTime = 0.0f;
};
