#pragma once
// GameHandleData and IGameHandle: small pieces of the gameplay vocabulary
// that nothing uses yet. A handle datum carries one float, one double, or a
// list of either; the fields it was not made from are zero or empty.
#include <utility>
#include <vector>

struct GameHandleData
{
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    std::vector<float> floatsValue;
    std::vector<double> doublesValue;

    explicit GameHandleData(float value) : floatValue(value) {}
    explicit GameHandleData(std::vector<float> values) : floatsValue(std::move(values)) {}
    explicit GameHandleData(double value) : doubleValue(value) {}
    explicit GameHandleData(std::vector<double> values) : doublesValue(std::move(values)) {}
};

// The hooks of a game-handling object; no class implements it.
class IGameHandle
{
public:
    virtual ~IGameHandle() = default;
    virtual void Init(const GameHandleData& data) = 0;
    virtual void Die(const GameHandleData& data, bool showResult) = 0;
    virtual void Play(const GameHandleData& data) = 0;
    virtual void Restart() = 0;
    virtual void Clear() = 0;
};
