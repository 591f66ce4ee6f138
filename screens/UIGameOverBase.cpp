/*
 * Turns plain values into the continue panel's strings, keeping no state.
 */
#include "screens/UIGameOverBase.h"

namespace GameOverTexts
{

std::string RebornDes(RebornType type)
{
    return type == RebornType::Checkpoint ? "from last checkpoint" : "second change";
}

std::string RebornInfo(int runScore, int bestScore)
{
    // All three tests are strict: 60 against a best of 55 is a record, 52 against 50 is not.
    if (runScore > 10 && bestScore > 50 && runScore > bestScore)
    {
        return "Wow... <size=32><color=#FFFFFF>NEW RECORD</color></size> has been set ...!";
    }
    return "Try a lite bit!";
}

std::string CountDownText(int secondsLeft)
{
    return secondsLeft < 0 ? std::string() : std::to_string(secondsLeft);
}

} // namespace GameOverTexts
