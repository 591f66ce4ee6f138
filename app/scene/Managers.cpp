// The managers of the main scene: everything without a face.
#include "app/scene/SceneParts.h"
#include "data/DataManager.h"
#include "data/FileExtend.h"
#include "foundation/LocalizedManager.h"
#include "foundation/QualityManager.h"
#include "music/MidiCreator.h"
#include "music/MidiHelper.h"
#include "music/OnlineDataSample.h"
#include "music/SoundManager.h"
#include "music/SpectrumExtend.h"
#include "music/beatloom/BeatTracker.h"
#include "music/beatloom/Chromagram.h"
#include "music/beatloom/OnsetDetector.h"
#include "music/beatloom/RhythmAnalyzer.h"
#include "screens/GameUIManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AppsflyerHelper.h"
#include "services/FacebooHelper.h"
#include "services/FirebaseHelper.h"
#include "services/GPGSManager.h"
#include "services/IronHelper.h"
#include "services/NotifiHelper.h"
#include "services/PickerHelper.h"
#include "services/ReferrerHelper.h"

void GameSceneParts::BuildManagers(SceneKit& kit, GameScene& made)
{
    Platform::Scene& scene = kit.scene;
    const GameSceneValues& values = kit.values;

    // The game data: the built-in catalogues and the save file of the data
    // folder, loaded by the start-up.
    scene.CreateObject("DataManager").AddComponent<DataManager>()->UseBuiltInAssets();
    Platform::GameObject& loaders = scene.CreateObject("Loaders");
    loaders.AddComponent<FileExtend>();
    loaders.AddComponent<MidiHelper>();
    loaders.AddComponent<LocalizedManager>();
    made.quality = scene.CreateObject("QualityManager").AddComponent<QualityManager>();
    scene.CreateObject("OnlineDataSample").AddComponent<OnlineDataSample>();
    // A stage with audio only gets its notes from the analysis.
    Platform::GameObject& creator = scene.CreateObject("MidiCreator");
    creator.AddComponent<BeatLoom::RhythmAnalyzer>();
    creator.AddComponent<BeatLoom::OnsetDetector>();
    creator.AddComponent<BeatLoom::BeatTracker>();
    creator.AddComponent<BeatLoom::Chromagram>();
    creator.AddComponent<MidiCreator>();
    made.sound = scene.CreateObject("SoundManager").AddComponent<SoundManager>();
    made.music = made.gameplay.music;
    // The beat pulse listens to the song where it plays, for what moves on
    // the beat.
    auto* pulse = made.music->gameObject().AddComponent<SpectrumExtend>();
    pulse->audioSource = made.gameplay.musicSource;

    // The outside services, each through the registry MakeBackend bound;
    // the keys come from the deployment's settings (ServicesSettings), read
    // by each component as it is made, never chosen here.
    scene.CreateObject("FirebaseHelper").AddComponent<FirebaseHelper>();
    scene.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    Platform::GameObject& ads = scene.CreateObject("AdsManager");
    ads.AddComponent<AdsManager>()->adNetWork = values.adNetwork;
    ads.AddComponent<IronHelper>();
    scene.CreateObject("AppsflyerHelper").AddComponent<AppsflyerHelper>();
    scene.CreateObject("FacebooHelper").AddComponent<FacebooHelper>();
    scene.CreateObject("ReferrerHelper").AddComponent<ReferrerHelper>();
    scene.CreateObject("PickerHelper").AddComponent<PickerHelper>();
    scene.CreateObject("GPGSManager").AddComponent<GPGSManager>();
    // The notifications at the root: the application's pause and quit
    // reach it wherever it stands, and no screen switches it off.
    auto* notifications = scene.CreateObject("NotifiHelper").AddComponent<NotifiHelper>();
    for (const GameSceneValues::Notification& look : values.notifications)
    {
        NotiData record;
        record.id = look.id;
        record.hour = look.hour;
        record.minute = look.minute;
        record.rewardType = look.reward;
        record.rewardValue = look.value;
        notifications->notiList.push_back(record);
    }

    // The screen flow after every other manager, so that it hears a state
    // change after the managers it drives.
    Platform::GameObject& flow = scene.CreateObject("GameUIManager");
    made.flow = flow.AddComponent<GameUIManager>();
    made.flow->waitTimeForLoadAd = values.splashWait;
}
