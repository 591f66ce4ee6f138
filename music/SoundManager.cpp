/*
 * Plays a short sound by name. Play checks the toggle, finds the clip in the cache or loads it,
 * and passes it to PlayTemp, which uses an idle pooled source or falls back to a temporary object
 * from PlayClipAt. The cache and the pool are static and outlive a manager, while the pooled
 * objects are reached through handles that are checked on each use. OnCreate has to run before
 * OnStart, which builds the pool under the transform stored there.
 */
#include "music/SoundManager.h"

#include "music/MusicManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

using namespace Platform;

std::map<std::string, AudioClipPtr> SoundManager::allSounds;
std::vector<SoundManager::SoundObj> SoundManager::soundObjList;
Handle<SoundManager> SoundManager::instance;

// The object goes into the parent's scene, or the manager's when there is no parent. With neither,
// both handles stay empty and PlayTemp skips the entry.
SoundManager::SoundObj::SoundObj(std::string name, Transform* parent)
{
    SoundManager* manager = Instance();
    Scene* scene =
        parent != nullptr ? &parent->gameObject().scene() : (manager ? &manager->scene() : nullptr);
    if (scene == nullptr)
    {
        return;
    }
    GameObject& object = scene->CreateObject(std::move(name), parent ? &parent->gameObject() : nullptr);
    obj = Handle<GameObject>(&object);
    aSource = Handle<AudioSource>(object.AddComponent<AudioSource>());
}

SoundManager* SoundManager::Instance()
{
    return instance.Get();
}

std::string SoundManager::TAG()
{
    return Instance() != nullptr ? "[SoundManager] " : "";
}

void SoundManager::Play(const std::string& fileName)
{
    SoundManager* manager = Instance();
    if (manager == nullptr || fileName.empty() || (manager->soundToggle && !manager->soundToggle->isOn()))
    {
        return;
    }
    auto cached = allSounds.find(fileName);
    if (cached == allSounds.end())
    {
        // The folder is part of the resource path but not of the key: "Sounds/sfx_click" is cached
        // as "sfx_click". LoadAllSounds uses the clip's own name as key, so preloaded clips are
        // found here when the two names agree.
        if (AudioClipPtr clip = AudioResources::Load(manager->soundPath + "/" + fileName))
        {
            cached = allSounds.emplace(fileName, std::move(clip)).first;
        }
    }
    if (cached == allSounds.end())
    {
        Log::Warning(
            TAG() + " There is no sound file with the name [" + fileName +
            "] in any of the Resources folders.\n Check that the spelling of the fileName (without the "
            "extension) is correct or if the file exists in under a Resources folder");
        return;
    }
    PlayTemp(cached->second);
}

void SoundManager::PlayTemp(const AudioClipPtr& clip, bool setPos, Vector3 position)
{
    if (!clip)
    {
        return;
    }
    for (const SoundObj& pooled : soundObjList)
    {
        AudioSource* source = pooled.aSource.Get();
        if (source == nullptr || source->isPlaying())
        {
            continue;
        }
        // Without setPos the source stays where an earlier call placed it.
        if (setPos)
        {
            source->transform().SetPosition(position);
        }
        source->PlayOneShot(clip);
        return;
    }
    PlayClipAt(clip, setPos, position);
}

void SoundManager::PlayClipAt(const AudioClipPtr& clip, bool setPos, Vector3 position)
{
    SoundManager* manager = Instance();
    Engine* engine = Engine::current();
    // A scene is needed to hold the object, so either a manager or a running engine must exist.
    if (!clip || (manager == nullptr && engine == nullptr))
    {
        return;
    }
    // Under the manager when there is one, else a root object.
    Scene& scene = manager != nullptr ? manager->scene() : engine->scene();
    GameObject& object = scene.CreateObject("TempAudio - " + clip->name,
                                            manager != nullptr ? &manager->gameObject() : nullptr);
    if (setPos)
    {
        object.transform().SetPosition(position);
    }
    AudioSource* source = object.AddComponent<AudioSource>();
    source->PlayOneShot(clip);
    // The delayed call holds a handle, not a reference, because the object may be destroyed with
    // its parent before the clip's length has passed; Get then gives null and nothing is destroyed
    // twice.
    Handle<GameObject> temporary(&object);
    Tweens::DelayedCall(clip->length,
                        [temporary]
                        {
                            if (GameObject* gone = temporary.Get())
                            {
                                gone->scene().Destroy(*gone);
                            }
                        })
        .SetTarget(object);
}

void SoundManager::LoadAllSounds(std::string path)
{
    if (path.empty())
    {
        SoundManager* manager = Instance();
        path = manager != nullptr ? manager->soundPath : std::string();
    }
    const auto clips = AudioResources::LoadAll(path);
    if (clips.empty())
    {
        Log::Error("[LoadAllSounds] " + path + " is not correct!?");
        return;
    }
    for (const auto& clip : clips)
    {
        allSounds.emplace(clip->name, clip);
    }
}

void SoundManager::InitSoundObjTempList()
{
    for (int i = 0; i < soundObjTempList; ++i)
    {
        // Appends to the static list without clearing it: with the default of 10, a second
        // manager's sources become entries 10 to 19, behind those of the first.
        soundObjList.emplace_back("SoundObj", parrentTransform);
    }
}

void SoundManager::ToggleSound(bool isOn)
{
    // Switching on is confirmed by a click, switching off is silent. Play tests the toggle again,
    // so the click is heard only if the toggle already reads as on when this runs.
    if (isOn)
    {
        Play("sfx_click");
    }
}

void SoundManager::UIPlay(const std::string& fileName)
{
    Play(fileName);
}

void SoundManager::TestComboSound()
{
    for (const auto& [name, clip] : allSounds)
    {
        PlayTemp(clip);
    }
}

void SoundManager::OnCreate()
{
    instance = Handle<SoundManager>(this);
    parrentTransform = &transform();
}

void SoundManager::OnStart()
{
    if (loadAllSoundsAtStart)
    {
        LoadAllSounds("");
        InitSoundObjTempList();
    }
    if (UIToggle* toggle = soundToggle.Get())
    {
        // The callback is kept by the toggle, which may outlive this manager; through the handle a
        // late change finds null and does nothing.
        Handle<SoundManager> self(this);
        toggle->OnChangedAction(
            [self](bool isOn)
            {
                if (SoundManager* manager = self.Get())
                {
                    manager->ToggleSound(isOn);
                }
            });
    }
    else
    {
        Log::Warning(TAG() + " soundToggle NULL");
    }
    // Comes last so that the intro finds the cache and the pool filled. When loadAllSoundsAtStart
    // is off, Play loads the clip on demand and, with no pooled source, plays it on a temporary
    // object.
    if (!soundIntro.empty() && (!soundToggle || soundToggle->isOn()) && MusicManager::IsOn())
    {
        Play(soundIntro);
    }
}

void SoundManager::OnDestroy()
{
    // Clears the slot only if it is still this manager's, so one created later stays reachable.
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}
