#pragma once
// GPGSManager: the games-service wrapper (sign-in, leaderboards,
// achievements, cloud save). In this game it is idle: nothing initialises
// it (isInit stays false), sign-in, achievements, the leaderboard display
// and the cloud save do nothing, and what reaches the game is:
// - at creation, OnLoaded raised with none (no cloud save) when it has
//   subscribers;
// - the sign-in panel texts before the first frame;
// - the start-up check CheckAuthenticatedToSignIn;
// - the cloud calls answering -1 (and none) at once.
// Signed in means the games service says so, or the preference
// "authenticated" is 1.
// LoadUsersAndDisplay, GetFriends, Save and Load have no caller; they log
// what they would show. The cloud save is never logged whole.
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/io/JsonRecord.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/services/GamesService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct GameData;

class GPGSManager : public Platform::Component
{
public:
    using LoadedDelegate = Platform::Event<std::shared_ptr<GameData>>;

    static constexpr const char* AuthenticatedKey = "authenticated";

    GPGSManager();

    // Scene values.
    bool initAtStart = false;
    // Not read.
    bool signInOnInitDone = false;
    Platform::Handle<Platform::Button> signInButton;
    Platform::Handle<Platform::Text> signInButtonContent;
    Platform::Handle<Platform::Text> status;
    // The leaderboard used when none is given (a setting of the deployment).
    std::string defaultLeaderBoard;

    static inline bool isInit = false;
    // The cloud save that was loaded.
    static inline LoadedDelegate OnLoaded;
    static inline GPGSManager* instance = nullptr;

    static bool isAuthenticated();
    // Start-up: reads isAuthenticated when an instance exists.
    static void CheckAuthenticatedToSignIn();

    void Init(const std::function<void(bool)>& onDone);
    void SignIn(const std::function<void(bool)>& onSuccess, bool loadData);
    void SignOut(const std::function<void(bool)>& onSuccess);
    void AchievementIncrement(const std::string& id, int steps, bool requireSignIn, bool isUnlocked);
    void ResetArchivement(const std::string& id);
    void ResetAllArchivement();
    void ShowAchievementsUI();
    void ShowSelectSave();
    void GetLeaderboard(const std::string& id);
    void DeleteGameData(const std::function<void(bool)>& onDone);
    // Prepares a sign-in whose completion would show the leaderboard (the
    // default one for an empty id; a failure there logs the error
    // "[GPGSManager]: ShowLeaderboardUI: " + message); nothing is shown.
    void ShowLeaderboardUI(const std::string& id);
    // Loads the players of the leaderboard's scores and logs one text:
    // "Leaderboard loading: <title> count = <n>", then per score a line
    // "<value> by <name>", "**unk_<id>**" for a player not loaded.
    void LoadUsersAndDisplay(const Platform::Leaderboard& leaderboard);
    // Loads the signed-in player's friends and logs "Friends loaded OK: "
    // True or False, then "<name> is a friend" for each.
    void GetFriends();

    // Reports score to a leaderboard when initialised and signed in; with
    // requireSignIn and not signed in, signs in first (which does nothing
    // here, so nothing is reported). Nothing without an instance.
    static void LeaderBoardSet(const std::string& id, std::int64_t score, bool requireSignIn,
                               const std::function<void(bool)>& onDone);

    // The cloud save's name: the product name, spaces as "_", lower case.
    static std::string fileName();

    // With an instance, the service initialised and the player signed in,
    // saves data (nothing here); otherwise onDone(-1), at once.
    template <typename T> static void SaveCloud(const T& data, const std::function<void(int)>& onDone)
    {
        (void)data;
        if (onDone)
        {
            onDone(-1);
        }
    }
    // With an instance, sets the status text to "Checking backup your process
    // on cloud"; the load finds nothing here. Either way onDone(-1, none), at
    // once.
    template <typename T> static void LoadCloud(const std::function<void(int, std::shared_ptr<T>)>& onDone)
    {
        ShowCheckingCloud();
        if (onDone)
        {
            onDone(-1, nullptr);
        }
    }

    // The whole save to and from the cloud (no callers), each completion
    // written through DebugMode::Log with its code.
    void Save();
    void Load();

    // A record as JSON text; none for none. A failure logs the error
    // "[GPGHelper] ToString: " + message and gives none (a C++ exception
    // carries no stack trace to add).
    template <Platform::Json::Record T> static std::optional<std::string> ToString(const T* data)
    {
        if (data == nullptr)
        {
            return std::nullopt;
        }
        try
        {
            return Platform::Json::WriteRecord(*data);
        }
        catch (const std::exception& error)
        {
            Platform::Log::Error(std::string("[GPGHelper] ToString: ") + error.what());
            return std::nullopt;
        }
    }
    // The record read from JSON text; a failure logs the error
    // "[GPGHelper] ToObject: " + message and gives none.
    template <Platform::Json::Record T> static std::optional<T> ToObject(const std::string& text)
    {
        try
        {
            return Platform::Json::ReadRecord<T>(text);
        }
        catch (const std::exception& error)
        {
            Platform::Log::Error(std::string("[GPGHelper] ToObject: ") + error.what());
            return std::nullopt;
        }
    }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static void ShowCheckingCloud();
    void OnSignInClicked();
};
