#pragma once
// A small state machine for animating a scene object without an animator.
// The states and their actions are scene data; nothing in the game drives
// them.
//
// - A state (GOStateData) has a name, timed actions (GOAction.h), and
//   optionally a transitionState it moves to after transitionTime seconds
//   (a negative time or an empty name: no automatic move).
// - Writing CurrentState: nothing when that state is already current;
//   otherwise the pause ends; an unknown name is logged and changes
//   nothing; else the old state exits, the new one enters, the time in the
//   state restarts and OnStateChanged(new name, old name) is raised (the
//   old name empty when there was none).
// - Each frame, unless there is no state, its name is empty or the machine
//   is paused: once the time in the state has reached transitionTime the
//   machine moves to transitionState; the time in the state grows by the
//   frame time; then the (possibly new) state updates its actions.
// - State names are unique: a repeated name is reported when the machine is
//   created and the later state is left out.
#include "gameplay/GOAction.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GOStateData
{
public:
    std::string name;
    std::vector<GOAction*> Actions;
    std::string transitionState;
    float transitionTime = -1.0f;

    // OnEnterState of every action, in list order.
    void EnterState();
    // OnExitState of every action, in list order.
    void ExitState();
    // OnUpdateState of every action in process.
    void UpdateState();
};

class GOStateManager : public Platform::Component
{
public:
    // (current name, previous name).
    using StateDelegate = Platform::Event<const std::string&, const std::string&>;

    std::vector<std::shared_ptr<GOStateData>> StateDatas;
    bool isPause = false;
    float elapsed = 0.0f;

    GOStateManager() = default;
    // A copy starts with its own event and no current state.
    GOStateManager(const GOStateManager& other);

    // The current state's name; empty without one.
    std::string CurrentState() const;
    void SetCurrentState(const std::string& value);
    std::shared_ptr<GOStateData> CurrentStateData() const { return currentStateData; }
    // The state of that name, or none with a log.
    std::shared_ptr<GOStateData> GetCurrentStateDataByName(const std::string& name) const;

    StateDelegate OnStateChanged;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    std::map<std::string, std::shared_ptr<GOStateData>> stateDatasDic;
    std::shared_ptr<GOStateData> currentStateData;
};
