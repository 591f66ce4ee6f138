#pragma once
// The continue point of a run, stored after each judged candy.
struct CheckpointData
{
    // The game clock at the last judged candy, seconds; 0 when reset.
    float time = 0.0f;
    int score = 0;
    int star = 0;
    int perfectCount = 0;
    int combo = 0;

    void Reset() { *this = CheckpointData{}; }
};
