/*
 * Keeps a scrolling list of stage cards in step with the catalogue, narrowed to one unlock type,
 * and turns taps and scrolling into previews and runs. InitData starts a routine that adds,
 * refills and removes cards over several frames; it ends in a refill, which ends by scrolling to a
 * suggested or the current stage. A tap scrolls to its card first, and the scroll's callback then
 * shows the cost, starts a pick or starts the run. objList and the scroll view's items must keep
 * the same order, because an index from one is used in the other. While adding is set, tab
 * switches, runs and previews are held back.
 */
#include "screens/PopupStage.h"

#include "data/DataManager.h"
#include "foundation/DebugMode.h"
#include "foundation/TransformExtend.h"
#include "music/MidiCreator.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "music/SpectrumExtend.h"
#include "platform/core/Log.h"
#include "platform/scene/Input.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tween.h"
#include "screens/GameUIManager.h"
#include "screens/StageUI.h"
#include "services/FirebaseHelper.h"
#include "services/PickerHelper.h"
#include "ui/UIAnimation.h"
#include "ui/UIBackgroundColor.h"
#include "ui/UIScrollSnap.h"
#include "ui/UIToast.h"

#include <exception>

namespace
{

// One id for the delayed impression log, so that a new countdown or the popup's destruction can
// cancel a pending one.
constexpr const char* ImpressionTweenId = "SongImpression";

// All lets any stage through; another filter needs exactly the stage's own unlock type.
bool Passes(UnlockType filter, const StageData& stage)
{
    return filter == UnlockType::All || filter == stage.unlockType;
}

// The background colour and picture follow the stage's index.
void FollowBackground(const StageData& stage)
{
    UIBackgroundColor::Set(stage.index);
    UIBackgroundSprite::Set(stage.index, 3);
}

} // namespace

std::shared_ptr<StageDatas> PopupStage::datas()
{
    return DataManager::StageDatas();
}

UserData* PopupStage::user()
{
    return DataManager::UserData();
}

void PopupStage::OnCreate()
{
    instance = this;
}

void PopupStage::OnStart()
{
    if (notice != nullptr)
    {
        // Hidden until CheckSuggestion has looked at the catalogue for a new unlock.
        notice->SetActive(false);
    }
    // The pick and drop listeners last from here to OnDestroy, so they also arrive while the popup
    // is disabled; the rhythm listener lives only from OnEnabled to OnDisabled.
    pickCompletedSubscription =
        PickerHelper::OnPickCompleted.Add([this](const std::string& path) { PickCompleted(path); });
    pickFailedSubscription =
        PickerHelper::OnPickFailed.Add([this](const std::string& text) { PickFailed(text); });
    dropSubscription =
        Platform::Input::OnFileDropped.Add([this](const std::string& path) { OnFileDropped(path); });
}

void PopupStage::OnEnabled()
{
    rhythmSubscription = SpectrumExtend::OnRhythmHandle.Add([this](float value) { OnRhythmHandle(value); });
}

void PopupStage::OnDisabled()
{
    SpectrumExtend::OnRhythmHandle.Remove(rhythmSubscription);
    rhythmSubscription = 0;
    // The add's audio load runs here and has just stopped: the add ends.
    if (adding)
    {
        ResetSlot(AddingSlot());
        EndAdding();
    }
}

void PopupStage::OnDestroy()
{
    // The pending call captures this popup and must not run after it is gone.
    Platform::Tweens::Kill(ImpressionTweenId);
    PickerHelper::OnPickCompleted.Remove(pickCompletedSubscription);
    PickerHelper::OnPickFailed.Remove(pickFailedSubscription);
    Platform::Input::OnFileDropped.Remove(dropSubscription);
    MidiCreator::OnStatusChanged.Remove(statusSubscription);
    // Cleared only when it still points here: if another popup has already stored itself, that one
    // stays reachable.
    if (instance == this)
    {
        instance = nullptr;
    }
}

// --- Building -----------------------------------------------------------------

void PopupStage::InitData()
{
    // Two builds at once would both insert into objList. Stopping the old one loses no cards,
    // since the new build finds those already listed by id and just refills them.
    if (doInit.IsRunning())
    {
        StopRoutine(doInit);
    }
    doInit = StartRoutine(DoInit());
}

void PopupStage::FillData()
{
    // A refill starts over from the first card instead of running beside an older one.
    if (doFillData.IsRunning())
    {
        StopRoutine(doFillData);
    }
    doFillData = StartRoutine(DOFillData());
}

// Brings the cards in line with the catalogue without starting over: a stage that has a card gets
// it refilled, a missing one gets a new card, and cards left without a stage are removed at the
// end.
Platform::Routine PopupStage::DoInit()
{
    const std::shared_ptr<StageDatas> stages = datas();
    if (stages == nullptr)
    {
        co_return;
    }
    if (scrollView)
    {
        // The negative extra time makes the move instantaneous.
        scrollView->ScrollTo(0, true, -9999.0f, true, {});
        // Marks the list as moving for the length of the build, which makes Switch refuse and
        // LogImpressions skip its cards.
        scrollView->isChanging = true;
    }
    if (UserData* profile = user())
    {
        profile->SetTotalStar(stages->SumOfStars());
    }
    AddStageLocal();
    // A copy: the catalogue may change while the cards are made.
    const StageDatas::Items snapshot = stages->list;
    // Counts the stages that passed the filter, which is the place of the next card. With cards A,
    // C and stages A, B, C, B is missing at position 1, below the size of 2, and is inserted
    // there; C is then found at position 2. With cards A, B, the missing C has position 2, equal
    // to the size, so -1 appends it.
    int position = 0;
    std::vector<std::string> shownIds;
    for (const std::shared_ptr<StageData>& stage : snapshot)
    {
        if (stage == nullptr || !Passes(unlockType, *stage))
        {
            continue;
        }
        shownIds.push_back(stage->id);
        if (StageUI* card = FindCard(stage->id))
        {
            // Cards are matched by id, so the catalogue may now hold another object for the same
            // stage; the card must point to that one.
            card->data = stage;
            card->FillData(false);
        }
        else
        {
            // A stage missing from the middle goes to its place, so the
            // cards keep the catalogue's order.
            const int at = position < static_cast<int>(objList.size()) ? position : -1;
            // With no wait given, AddStage ends at the end of the frame, so new cards are spread
            // over frames instead of stalling one.
            co_await StartRoutine(AddStage(stage, at, true, 0.0f));
        }
        ++position;
    }
    // Cards whose stage has left the filtered catalogue.
    for (int i = static_cast<int>(objList.size()) - 1; i >= 0; --i)
    {
        // Walking backwards keeps the indexes still to be visited valid after an erase.
        StageUI* card = objList[static_cast<std::size_t>(i)].Get();
        const bool shown = card != nullptr && card->data != nullptr &&
                           std::find(shownIds.begin(), shownIds.end(), card->data->id) != shownIds.end();
        if (!shown)
        {
            // The copy leaves the scroll view and the handle leaves objList together, or later
            // indexes would differ. For a card already gone the null makes this call do nothing,
            // and just the dead handle is erased.
            RemoveMadeCopy(card != nullptr ? &card->transform() : nullptr);
            objList.erase(objList.begin() + i);
        }
    }
    if (scrollView)
    {
        scrollView->UpdateLayout();
        scrollView->isChanging = false;
    }
    co_await Platform::EndOfFrame();
    FillData();
}

// Adds one card for the stage unless its id already has one; an index of -1 or past the end of
// objList appends. The list stays marked as changing when this returns, so the caller has to clear
// the mark, as DoInit does after its last card.
Platform::Routine PopupStage::AddStage(std::shared_ptr<StageData> stage, int index, bool updateLayout,
                                       float wait)
{
    if (scrollView)
    {
        scrollView->isChanging = true;
    }
    if (stage != nullptr && scrollView && FindCard(stage->id) == nullptr)
    {
        // Compared after a failed Add to tell whether it left a copy behind.
        const int before = scrollView->itemsLength();
        StageUI* card = scrollView->Add<StageUI>(index, false);
        if (card == nullptr)
        {
            // A copy without a card: remove exactly that copy, never another.
            if (scrollView->itemsLength() > before)
            {
                // An appended copy is the last record, an inserted one sits at its index. If the
                // list grew from 4 to 5, index -1 gives 4 and index 2 gives 2.
                const int made =
                    index < 0 || index >= scrollView->itemsLength() ? scrollView->itemsLength() - 1 : index;
                scrollView->RemoveChild(made, true);
            }
            scrollView->UpdateLayout();
        }
        else
        {
            // Tells the catch below whether the card had reached objList and must be taken out of
            // it too.
            bool listed = false;
            try
            {
                card->data = stage;
                card->FillData(false);
                if (updateLayout)
                {
                    scrollView->UpdateLayout();
                }
                card->OnSelected.AddListener([this](Platform::Component* selected) { OnSelected(selected); });
                if (stage->isSelected)
                {
                    currentUI = card;
                }
                // The same index as was given to the scroll view, so the card has the same place
                // in both lists.
                if (index < 0 || index >= static_cast<int>(objList.size()))
                {
                    objList.emplace_back(card);
                }
                else
                {
                    objList.insert(objList.begin() + index, Platform::Handle<StageUI>(card));
                }
                // Set before the layout update, so a failure there also takes the card off
                // objList.
                listed = true;
                scrollView->UpdateLayout();
            }
            catch (const std::exception& error)
            {
                if (listed)
                {
                    std::erase(objList, Platform::Handle<StageUI>(card));
                }
                RemoveMadeCopy(&card->transform());
                scrollView->UpdateLayout();
                Platform::Log::Error(gameObject().name() + " AddStage: " + error.what());
            }
        }
    }
    // Both branches suspend the routine, even when no card was added.
    if (wait > 0.0f)
    {
        co_await Platform::WaitForSeconds(wait);
    }
    else
    {
        co_await Platform::EndOfFrame();
    }
}

// Finds the copy by its transform rather than by a remembered index, which could by now belong to
// another card. A copy that isn't in the list is ignored.
void PopupStage::RemoveMadeCopy(const Platform::Transform* copy)
{
    if (copy == nullptr || !scrollView)
    {
        return;
    }
    const int at = scrollView->IndexOf(copy);
    if (at >= 0)
    {
        scrollView->RemoveChild(at, true);
    }
}

// Refills one card per frame. The size is read again on each pass, because cards may come or go
// between frames.
Platform::Routine PopupStage::DOFillData()
{
    for (std::size_t i = 0; i < objList.size(); ++i)
    {
        if (StageUI* card = objList[i].Get())
        {
            card->FillData(false);
        }
        co_await Platform::EndOfFrame();
    }
    if (scrollView)
    {
        scrollView->UpdateLayout();
    }
    co_await Platform::EndOfFrame();
    // The list's own settling glide after a build would refuse the
    // suggestion's scroll: let it end first (a glide lasts at most 1.25 s
    // and its report wait; a drag longer than 2 s keeps the refusal).
    float waited = 0.0f;
    while (scrollView && scrollView->isChanging && waited < 2.0f)
    {
        co_await Platform::NextFrame();
        // Unscaled time, so a slowed or paused game does not stretch the limit of 2 seconds.
        waited += Platform::Time::unscaledFrameTime();
    }
    CheckSuggestion();
}

void PopupStage::ResetData()
{
    // Handles and copies are dropped together, and the next InitData builds from an empty list.
    objList.clear();
    if (scrollView)
    {
        scrollView->RemoveAllChildren(true);
        scrollView->UpdateLayout();
    }
}

void PopupStage::Switch(int songType)
{
    const auto type = static_cast<UnlockType>(songType);
    Platform::Log::Info("Switch to " + UnlockTypeName(type));
    // A new tab would remake the card of the song being added.
    if (type == unlockType || (scrollView && scrollView->isChanging) || anim == nullptr ||
        anim->IsAnimation() || adding)
    {
        return;
    }
    // Set before the rebuild, which filters by it. The old cards go in Hide's callback and the new
    // ones are built from Show's, so the two tabs' cards never mix.
    unlockType = type;
    anim->Hide(
        [this]
        {
            ResetData();
            anim->Show(
                nullptr, [this] { InitData(); }, true);
        });
}

// --- Selection ----------------------------------------------------------------

int PopupStage::IndexOf(const StageUI* card) const
{
    for (std::size_t i = 0; i < objList.size(); ++i)
    {
        // Without the null test, a null card would match the first handle whose card is gone.
        if (card != nullptr && objList[i].Get() == card)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

StageUI* PopupStage::FindCard(const std::string& id) const
{
    for (const Platform::Handle<StageUI>& handle : objList)
    {
        StageUI* card = handle.Get();
        if (card != nullptr && card->data != nullptr && card->data->id == id)
        {
            return card;
        }
    }
    return nullptr;
}

// An index out of range gives the current card. The result can be null either way, when the card
// no longer exists.
StageUI* PopupStage::GetStageUI(int index) const
{
    if (index >= 0 && index < static_cast<int>(objList.size()))
    {
        return objList[static_cast<std::size_t>(index)].Get();
    }
    return currentUI.Get();
}

void PopupStage::CheckSuggestion()
{
    try
    {
        const std::shared_ptr<StageDatas> stages = datas();
        StageUI* suggestion = nullptr;
        for (const Platform::Handle<StageUI>& handle : objList)
        {
            StageUI* card = handle.Get();
            // The first unlocked stage in list order with a count of 0 is the suggestion.
            if (card != nullptr && card->data != nullptr && card->data->isUnlocked && card->data->count == 0)
            {
                suggestion = card;
                break;
            }
        }
        // The same card is not suggested twice in a row: if card 3 was suggested last time and is
        // still the first match, the list goes to the current stage instead.
        if (suggestion != nullptr && suggestion != lastSuggestion.Get())
        {
            lastSuggestion = suggestion;
            if (scrollView)
            {
                scrollView->ScrollTo(IndexOf(suggestion), true, 0.0f, false, {});
            }
        }
        else if (stages != nullptr)
        {
            const std::shared_ptr<StageData> current = stages->Current();
            StageUI* card = current != nullptr ? FindCard(current->id) : nullptr;
            if (card != nullptr && scrollView)
            {
                scrollView->ScrollTo(IndexOf(card), true, 0.0f, false, {});
            }
        }
        if (notice != nullptr && stages != nullptr)
        {
            notice->SetActive(stages->hasNewUnlock());
        }
    }
    catch (const std::exception& error)
    {
        Platform::Log::Exception(std::string("CheckSuggestion: ") + error.what());
    }
}

void PopupStage::OnSelected(Platform::Component* component)
{
    auto* card = dynamic_cast<StageUI*>(component);
    if (card == nullptr || card->data == nullptr)
    {
        return;
    }
    currentUI = card;
    // AddStage reads this flag to find the current card again when cards are remade.
    card->data->isSelected = true;
    if (!scrollView)
    {
        return;
    }
    // A handle and not the pointer, since the card may be removed before the scroll reports back.
    const Platform::Handle<StageUI> tapped = card;
    scrollView->ScrollTo(IndexOf(card), true, 0.0f, true,
                         [this, tapped]
                         {
                             StageUI* target = tapped.Get();
                             if (target != nullptr && target->data != nullptr)
                             {
                                 if (!target->data->isUnlocked)
                                 {
                                     UIToast::ShowNotice(target->costStatus);
                                 }
                                 else if (target->data->id.empty())
                                 {
                                     // A stage without an id has nothing to play, so its card asks
                                     // for a song.
                                     Pick(target);
                                 }
                                 else
                                 {
                                     // Null stands for currentUI, which was set to the tapped card
                                     // before the scroll.
                                     Play(nullptr);
                                 }
                             }
                             CheckToPlayMusic();
                         });
}

// Null means the current card. Another card first becomes the current one; the preview click is
// logged only for null or the card that was already current.
void PopupStage::Play(StageUI* card)
{
    PopupStage* self = instance;
    if (self != nullptr && self->adding)
    {
        // A run would take the music and the screen from the song being added.
        Platform::Log::Info("[PopupStage] Play: a song is being added");
        return;
    }
    StageUI* selected = self != nullptr ? self->currentUI.Get() : nullptr;
    if (card == nullptr || card == selected)
    {
        FirebaseHelper::LogSong(SongEvent::song_preview_click);
    }
    if (card != nullptr && card != selected)
    {
        selected = card;
        if (self != nullptr)
        {
            self->currentUI = card;
        }
    }
    if (selected == nullptr || selected->data == nullptr || selected->data->id.empty())
    {
        return;
    }
    PlayStage(selected->data);
}

void PopupStage::PlayStage(const std::shared_ptr<StageData>& stage)
{
    if (!stage || stage->id.empty())
    {
        return;
    }
    stage->unlockBy = stage->unlockType;
    if (const std::shared_ptr<StageDatas> stages = datas())
    {
        // Must come before LoadGame and the song_start log, neither of which is handed the stage.
        stages->SetCurrent(stage);
    }
    // The run was started from the main screen.
    stage->screenId = ScreenId::Main;
    if (GameUIManager* flow = GameUIManager::instance(); flow != nullptr && flow->mainScreen != nullptr)
    {
        flow->mainScreen->Hide();
    }
    FollowBackground(*stage);
    GameStateManager::LoadGame();
    FirebaseHelper::LogSong(SongEvent::song_start);
}

void PopupStage::ScrollTo(int index, std::function<void()> onDone)
{
    // Without a popup or its list, onDone is not called at all.
    if (instance == nullptr || !instance->scrollView)
    {
        return;
    }
    instance->scrollView->ScrollTo(index, true, 0.0f, true,
                                   [onDone = std::move(onDone)]
                                   {
                                       // The popup may be gone when the scroll ends, so the
                                       // instance is looked up again; onDone runs in either case.
                                       if (instance != nullptr)
                                       {
                                           instance->CheckToPlayMusic();
                                       }
                                       if (onDone)
                                       {
                                           onDone();
                                       }
                                   });
}

// --- Preview and impressions ----------------------------------------------------

void PopupStage::CheckToPlayMusic()
{
    if (!scrollView)
    {
        return;
    }
    // The scroll view's index is used directly in objList, which works only while both keep the
    // same order.
    const int index = scrollView->currentIndex;
    if (index < 0 || index >= static_cast<int>(objList.size()))
    {
        return;
    }
    StageUI* card = objList[static_cast<std::size_t>(index)].Get();
    if (card == nullptr || card->data == nullptr)
    {
        return;
    }
    Platform::AudioSource* source = MusicManager::AudioSourceReal();
    const bool playing = source != nullptr && source->clip() != nullptr && source->isPlaying();
    // The current card with music already playing is left alone, so calling this again does not
    // restart its preview.
    if (card != currentUI.Get() || !playing)
    {
        currentUI = card;
        card->FillData(false);
        if (const std::shared_ptr<StageDatas> stages = datas())
        {
            // Comes before the load below, which takes its stage from DataManager::CurrentStage().
            stages->SetCurrent(card->data);
        }
        card->data->screenId = ScreenId::Main;
        // No preview replaces the song being added. Outside debug mode an
        // uncached remote song is not downloaded for a preview.
        if (!adding)
        {
            OnlineDataSample::LoadAudio(nullptr, DataManager::CurrentStage(), true, DebugMode::IsDebugMode());
            FollowBackground(*card->data);
        }
    }
    // Each call restarts the countdown: settling at 0 s and again at 1 s logs once, at 2.5 s.
    Platform::Tweens::Kill(ImpressionTweenId);
    // A hidden or still moving list starts no countdown.
    if (scrollView->gameObject().activeInHierarchy() && !scrollView->isChanging)
    {
        Platform::Tweens::DelayedCall(
            1.5f, [this] { LogImpressions(); }, true)
            .SetId(ImpressionTweenId)
            .SetTarget(*this);
    }
}

void PopupStage::LogImpressions()
{
    FirebaseHelper::LogSong(SongEvent::song_preview);
    // Logs one impression per card whose content object is active. The list's movement is tested
    // for each card, and the try is inside the loop so that one failing card does not cost the
    // others their log.
    for (std::size_t i = 0; i < objList.size(); ++i)
    {
        if (scrollView && scrollView->isChanging)
        {
            continue;
        }
        try
        {
            StageUI* card = objList[i].Get();
            if (card == nullptr || card->data == nullptr || card->content.Get() == nullptr ||
                !card->content->activeSelf())
            {
                continue;
            }
            card->data->screenId = ScreenId::Main;
            card->FillData(false);
            FirebaseHelper::LogSong(SongEvent::song_impression, card->data);
        }
        catch (const std::exception& error)
        {
            Platform::Log::Error(std::string("song_impression: ") + error.what());
        }
    }
}

void PopupStage::OnRhythmHandle(float /*value*/)
{
    StageUI* card = currentUI.Get();
    // The empty test also protects the modulo below from dividing by zero.
    if (card == nullptr || card->onBeatTransform.empty())
    {
        return;
    }
    // Beats take the card's parts in turn: with 3 parts, 0, 1, 2, then 3 wraps to 0. Wrapping
    // before use matters when the current card has changed: an index of 4 left by a larger card
    // becomes 1 here.
    indexOnBeat %= static_cast<int>(card->onBeatTransform.size());
    Platform::RectTransform* part = card->onBeatTransform[static_cast<std::size_t>(indexOnBeat)].Get();
    if (part != nullptr && part->gameObject().activeSelf())
    {
        TransformExtend::DoScale(&part->transform(), 1.05f, 0.25f, 0.01f, true);
    }
    // Moves on even if the part was missing or inactive, so such a part uses up its beat without
    // blocking the next.
    indexOnBeat += 1;
}
