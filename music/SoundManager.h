#pragma once
// SoundManager: short sound effects played by name.
//
// - The clips are built-in resources under soundPath ("Sounds"), each named
//   by its file name without extension. They are cached by name for the
//   process and never unloaded; a name not found is looked up again (with a
//   warning) on every call.
// - Play(name) uses the first of the pooled sources (soundObjTempList of
//   them, children of the manager) that is not playing; when all are busy it
//   makes a temporary source "TempAudio - " + clip name that destroys itself
//   after the clip's length.
// - Nothing plays without a manager, for an empty name, or while the sound
//   toggle exists and is off.
// - Before the first frame: load every clip and build the pool (when
//   loadAllSoundsAtStart), bind the toggle, and play soundIntro when sound
//   and music are on.
#include "platform/audio/AudioSource.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "ui/UIToggle.h"

#include <map>
#include <string>
#include <vector>

class SoundManager : public Platform::Component
{
public:
    // One pooled source on its own object.
    class SoundObj
    {
    public:
        SoundObj(std::string name, Platform::Transform* parent);

        Platform::Handle<Platform::GameObject> obj;
        Platform::Handle<Platform::AudioSource> aSource;
    };

    // Scene data.
    bool loadAllSoundsAtStart = true;
    std::string soundPath = "Sounds";
    std::string soundIntro = "sfx_intro";
    Platform::Handle<UIToggle> soundToggle;
    int soundObjTempList = 10;
    // The parent of every pooled source: the manager's own transform.
    Platform::Transform* parrentTransform = nullptr;

    // Clip by name; filled as clips are loaded, never cleared.
    static std::map<std::string, Platform::AudioClipPtr> allSounds;
    // The pool. Entries whose sources are gone are passed over.
    static std::vector<SoundObj> soundObjList;

    static SoundManager* Instance();
    // "[SoundManager] " while a manager exists, else "".
    static std::string TAG();

    static void Play(const std::string& fileName);
    static void PlayTemp(const Platform::AudioClipPtr& clip, bool setPos = false,
                         Platform::Vector3 position = {});
    static void PlayClipAt(const Platform::AudioClipPtr& clip, bool setPos, Platform::Vector3 position);
    // Caches every clip under the folder (empty: the manager's soundPath);
    // an entry already cached wins.
    static void LoadAllSounds(std::string path);

    void InitSoundObjTempList();
    void ToggleSound(bool isOn);
    void UIPlay(const std::string& fileName);
    // Plays every cached clip at once (a developer aid).
    void TestComboSound();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static Platform::Handle<SoundManager> instance;
};
