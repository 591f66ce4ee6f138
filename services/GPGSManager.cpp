/*
 * Keeps the sign-in panel's texts and button up to date and passes scores, player names and
 * friends between the game and the games service. OnCreate registers the instance that the static
 * methods rely on, and OnStart then fills the panel and connects the button to OnSignInClicked.
 * The sign-in state is read afresh through isAuthenticated, while isInit and the instance are
 * shared by the whole class. SignIn drops its callback, so nothing that waits for its completion
 * runs.
 */
#include "services/GPGSManager.h"

#include "data/DataManager.h"
#include "data/GameData.h"
#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/services/Services.h"
#include "services/ServicesSettings.h"
#include "ui/UIManager.h"

#include <cctype>

GPGSManager::GPGSManager() : defaultLeaderBoard(ServicesSettings::Load().leaderboardId)
{
}

bool GPGSManager::isAuthenticated()
{
    // The service is asked first, and the stored preference is read only if it says no. A
    // preference of 1 therefore counts as signed in even while the service has no session.
    return Platform::Services::games()->IsAuthenticated() ||
           Platform::Preferences::GetInt(AuthenticatedKey, 0) == 1;
}

void GPGSManager::CheckAuthenticatedToSignIn()
{
    if (instance != nullptr)
    {
        (void)isAuthenticated();
    }
}

void GPGSManager::OnCreate()
{
    instance = this;
    // Raised after the instance is set, so a handler can already reach it. The null argument tells
    // subscribers that there is no cloud save.
    if (OnLoaded.HasHandlers())
    {
        OnLoaded.Raise(nullptr);
    }
}

void GPGSManager::OnStart()
{
    // This path returns before the panel is filled and before the button gets its listener.
    if (initAtStart)
    {
        Init([](bool) {});
        return;
    }
    // The panel parts are optional scene references, so each is tested before use and a scene may
    // leave any of them out.
    Platform::Text* statusText = status.Get();
    Platform::Text* buttonText = signInButtonContent.Get();
    if (isAuthenticated())
    {
        if (statusText != nullptr)
        {
            statusText->text = "Hi " + Platform::Services::games()->UserName() + "!";
        }
        if (buttonText != nullptr)
        {
            buttonText->text = "Sign out";
        }
    }
    else
    {
        if (statusText != nullptr)
        {
            statusText->text = "Sign in to save or backup your process on cloud";
        }
        if (buttonText != nullptr)
        {
            buttonText->text = "Google Play";
        }
    }
    if (Platform::Button* button = signInButton.Get())
    {
        // The listener captures this object, so the button must not call it after the manager is
        // gone.
        button->onClick.AddListener([this] { OnSignInClicked(); });
    }
}

void GPGSManager::OnSignInClicked()
{
    // Clicking while signed in does nothing, although the button then reads "Sign out".
    if (!isAuthenticated())
    {
        SignIn([](bool success)
               { Platform::Log::Info(std::string("signInButton: ") + (success ? "True" : "False")); },
               false);
    }
}

void GPGSManager::OnDestroy()
{
    // Only the registered instance clears the pointer, so an older one destroyed late does not
    // remove its successor.
    if (instance == this)
    {
        instance = nullptr;
    }
}

// Starts nothing: it answers at once with the present isInit, and an empty callback is allowed.
void GPGSManager::Init(const std::function<void(bool)>& onDone)
{
    if (onDone)
    {
        onDone(isInit);
    }
}

// The service is idle: these do nothing.
void GPGSManager::SignIn(const std::function<void(bool)>& /*onSuccess*/, bool /*loadData*/)
{
}
void GPGSManager::SignOut(const std::function<void(bool)>& /*onSuccess*/)
{
}
void GPGSManager::AchievementIncrement(const std::string& /*id*/, int /*steps*/, bool /*requireSignIn*/,
                                       bool /*isUnlocked*/)
{
}
void GPGSManager::ResetArchivement(const std::string& /*id*/)
{
}
void GPGSManager::ResetAllArchivement()
{
}
void GPGSManager::ShowAchievementsUI()
{
}
void GPGSManager::ShowSelectSave()
{
}
void GPGSManager::GetLeaderboard(const std::string& /*id*/)
{
}
void GPGSManager::DeleteGameData(const std::function<void(bool)>& /*onDone*/)
{
}

void GPGSManager::ShowLeaderboardUI(const std::string& id)
{
    // The sign-in never completes here, so the leaderboard is never shown;
    // this is what its completion would do.
    const auto onSignedIn = [this, id](bool)
    {
        try
        {
            // An empty id stands for the leaderboard taken from the settings in the constructor.
            const std::string board = id.empty() ? defaultLeaderBoard : id;
            (void)board;
        }
        catch (const std::exception& error)
        {
            Platform::Log::Error(std::string("[GPGSManager]: ShowLeaderboardUI: ") + error.what());
        }
    };
    SignIn(onSignedIn, false);
}

// Reports a score only when the service is initialised and the player signed in. On the other
// paths onDone is not called, so a caller must not wait for it.
void GPGSManager::LeaderBoardSet(const std::string& id, std::int64_t score, bool requireSignIn,
                                 const std::function<void(bool)>& onDone)
{
    if (instance == nullptr)
    {
        return;
    }
    // Read once, so both tests below judge the same state.
    const bool signedIn = isAuthenticated();
    if (requireSignIn && (!isInit || !signedIn))
    {
        instance->SignIn([](bool) {}, false);
        return;
    }
    // Reached without both conditions only when requireSignIn is false; the score is then dropped
    // silently.
    if (isInit && signedIn)
    {
        Platform::Services::games()->ReportScore(id, score, onDone);
    }
}

// Collects the user ids of the scores and asks for all the players in one request. The title and
// scores are copied into the callback, because the leaderboard reference may no longer be valid
// when the answer comes.
void GPGSManager::LoadUsersAndDisplay(const Platform::Leaderboard& leaderboard)
{
    std::vector<std::string> userIds;
    userIds.reserve(leaderboard.scores.size());
    for (const Platform::LeaderboardScore& score : leaderboard.scores)
    {
        userIds.push_back(score.userId);
    }
    // The answer may come on the service's thread: it only writes the log.
    Platform::Services::games()->LoadUsers(userIds,
                                           [title = leaderboard.title, scores = leaderboard.scores](
                                               const std::vector<Platform::GamesUser>& users)
                                           {
                                               std::string text = "Leaderboard loading: " + title +
                                                                  " count = " + std::to_string(scores.size());
                                               for (const Platform::LeaderboardScore& score : scores)
                                               {
                                                   // Stays in place when the answer lacks this player:
                                                   // the id "17" is shown as "**unk_17**". Matching
                                                   // goes by id, so the order of the returned players
                                                   // does not matter.
                                                   std::string name = "**unk_" + score.userId + "**";
                                                   for (const Platform::GamesUser& user : users)
                                                   {
                                                       if (user.id == score.userId)
                                                       {
                                                           name = user.userName;
                                                           break;
                                                       }
                                                   }
                                                   text += "\n" + score.formattedValue + " by " + name;
                                               }
                                               Platform::Log::Info(text);
                                           });
}

void GPGSManager::GetFriends()
{
    Platform::Services::games()->LoadFriends(
        [](bool loaded, const std::vector<Platform::GamesUser>& friends)
        {
            Platform::Log::Info(std::string("Friends loaded OK: ") + (loaded ? "True" : "False"));
            // Runs whatever the loaded flag says; with an empty list only the first line is
            // logged.
            for (const Platform::GamesUser& user : friends)
            {
                Platform::Log::Info(user.userName + " is a friend");
            }
        });
}

std::string GPGSManager::fileName()
{
    std::string name = UIManager::productName;
    for (char& c : name)
    {
        // "My Game 2" becomes "my_game_2". The cast to unsigned char is required because
        // std::tolower is undefined for negative values, which bytes of non-ASCII letters can have
        // as plain char.
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// Called by LoadCloud before it answers. Being static, it goes through the instance and does
// nothing without one or without a status text.
void GPGSManager::ShowCheckingCloud()
{
    if (instance == nullptr)
    {
        return;
    }
    if (Platform::Text* statusText = instance->status.Get())
    {
        statusText->text = "Checking backup your process on cloud";
    }
}

void GPGSManager::Save()
{
    // The local pointer keeps the data alive during the call. With no game data, a default
    // GameData is passed instead.
    const std::shared_ptr<GameData> data = DataManager::gameData;
    SaveCloud(data != nullptr ? *data : GameData(),
              [](int code) { DebugMode::Log("SaveCloud " + std::to_string(code)); });
}

void GPGSManager::Load()
{
    // The loaded save is not written out: the log can leave the machine.
    LoadCloud<GameData>([](int code, const std::shared_ptr<GameData>&)
                        { DebugMode::Log("LoadCloud " + std::to_string(code)); });
}
