/*
 * Moves records of played and prepared clips between one active table per kind and a shared pool.
 * Playing, lookup and settings calls go through instance(), which finds or makes the component and
 * runs Init, so the state is ready before it is read. Play calls end in PlayAudio, which gets an
 * ID from PrepareAudio, stops the other music when the new clip is music, and starts the record.
 * Update then walks the tables and pools what has finished, while a scene load erases activated
 * records that do not persist. Tables, levels and flags sit in SoundManagerState, reached through
 * State().
 */
#include "core/sound/SoundManager.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/loop/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/scene/GameObject.h"

namespace Tavel::Core::Sound {

namespace {
const engine::ComponentRegistrar<SoundManager> registrar("SoundManager");

// Init tries these in order; the first path that yields a catalogue wins and the later ones are
// not read.
constexpr const char* kCataloguePaths[] = {"Sounds/SoundLocalAssets", "Sound/SoundLocalAssets",
                                           "SoundLocalAssets"};
}  // namespace

// Looked up afresh on each call rather than cached in a static, so the state follows the current
// ProcessState.
SoundManagerState& SoundManager::State() {
    return engine::ProcessState::Current().Get<SoundManagerState>();
}

// Finding the component and setting up the state have separate guards: if the component has to be
// found or made again, the tables, levels and catalogue are kept, because initialized is still
// true.
SoundManager& SoundManager::instance() {
    SoundManagerState& s = State();
    if (!s.instance) {
        SoundManager* found = engine::World::Current().scene().FindObjectOfType<SoundManager>(true);
        if (!found) {
            engine::GameObject* go = engine::GameObject::Create("SoundManager");
            found = go->AddComponent<SoundManager>();
            // The listener comes with an object made here; a manager found in the scene gets none
            // added.
            go->AddComponent<engine::AudioListener>();
        }
        s.instance = found;
        s.gameobject = &found->gameObject();
        // The manager lives for the whole process: keep its tree through scene loads.
        engine::GameObject* root = &found->gameObject();
        while (root->parent()) root = root->parent();
        engine::DontDestroyOnLoad(root);
    }
    if (!s.initialized) Init();
    return *s.instance;
}

engine::GameObject& SoundManager::Gameobject() {
    return instance().gameObject();
}

// Puts the tables, levels and duplicate rules at their starting values. The mute flags and
// audioCounter are not touched, so a mute and the ID sequence carry on.
void SoundManager::Init() {
    SoundManagerState& s = State();
    // Set before the catalogue is loaded, so that a call to instance() made during the load would
    // not enter Init again.
    s.initialized = true;
    s.musicAudio.clear();
    s.soundsAudio.clear();
    s.UISoundsAudio.clear();
    s.audioPool.clear();
    s.globalVolume = s.globalMusicVolume = s.globalSoundsVolume = s.globalUISoundsVolume = 1.0f;
    s.currentMusicID = -1;
    s.ignoreDuplicateMusic = true;
    s.ignoreDuplicateSounds = false;
    s.ignoreDuplicateUISounds = false;
    s.audioLocalAssets = nullptr;
    for (const char* path : kCataloguePaths) {
        try {
            // A null result and an exception both leave the pointer null, so the loop goes on to
            // the next path.
            s.audioLocalAssets = engine::Assets::Load<SoundLocalAssets>(path);
        } catch (const std::exception& e) {
            // A damaged catalogue must not stop the game: it plays on without named sounds.
            engine::Log::Error(e.what());
        }
        if (s.audioLocalAssets) break;
    }
    if (!s.audioLocalAssets) engine::Log::Error("Can't find SoundLocalAssets");
}

void SoundManager::OnEnable() {
    // The callback holds a Ref and tests it, rather than relying on this object still being there
    // when a scene loads.
    engine::Ref<SoundManager> self(this);
    sceneLoaded_ = gameObject().world().sceneLoaded().Subscribe([self](const std::string& name) {
        if (self) self->OnSceneLoaded(name);
    });
}

// Ends the subscription made in OnEnable, so a disabled manager no longer removes records on a
// scene load; enabling it again subscribes anew.
void SoundManager::OnDisable() {
    sceneLoaded_.Dispose();
}

void SoundManager::OnApplicationFocus(bool focused) {
    // A second manager in the scene must not write the shared focus flag.
    if (State().instance.get() == this) State().hasFocus = focused;
}

void SoundManager::Update() {
    SoundManagerState& s = State();
    if (s.instance.get() != this) return;  // a second manager in the scene stays idle
    UpdateAllAudio(s.musicAudio);
    UpdateAllAudio(s.soundsAudio);
    UpdateAllAudio(s.UISoundsAudio);
}

namespace {
// Moves a record to another table, replacing one of the same ID there, by its node: a sound
// that ends or is played again in the middle of a run allocates nothing.
void MoveRecord(AudioTable& from, AudioTable::iterator it, AudioTable& to) {
    // extract unlinks the node without freeing it and insert links the same node into the other
    // table, so the iterator passed in no longer belongs to the old one.
    auto moved = to.insert(from.extract(it));
    // When the ID is taken, insert hands the node back and its record replaces the one already
    // there, which the assignment destroys. With ID 7 in both tables, one record 7 is left.
    if (!moved.inserted) moved.position->second = std::move(moved.node.mapped());
}
}  // namespace

// Updates the records of a table and sends those that are neither playing nor paused to the pool.
// The snapshot buffer is shared, so this must not be entered again from a record's Update: the
// inner call would overwrite the IDs being walked.
void SoundManager::UpdateAllAudio(AudioTable& table) {
    SoundManagerState& s = State();
    // Records leave the table during the walk, so walk a snapshot of the IDs.
    std::vector<int>& ids = s.walk;
    ids.clear();
    for (const auto& [id, audio] : table) ids.push_back(id);
    for (int id : ids) {
        auto it = table.find(id);
        // A record may have left the table since the snapshot; one added since then waits for the
        // next frame.
        if (it == table.end()) continue;
        Audio& audio = *it->second;
        audio.Update();
        // A paused record stays in the table, because ResumeAllAudio does not look in the pool.
        if (!audio.IsPlaying() && !audio.Paused()) {
            audio.DestroySource();
            // The record keeps its ID in the pool, so Find can still return it after its source is
            // gone.
            audio.SetPooled(true);
            MoveRecord(table, it, s.audioPool);
        }
    }
}

void SoundManager::OnSceneLoaded(const std::string& /*sceneName*/) {
    SoundManagerState& s = State();
    RemoveNonPersistAudio(s.musicAudio);
    RemoveNonPersistAudio(s.soundsAudio);
    RemoveNonPersistAudio(s.UISoundsAudio);
}

// Erases records that are Activated and not marked to persist, from the given table and then from
// the pool. Looking up the ID of an erased record gives nullptr, and a raw pointer to it dangles.
void SoundManager::RemoveNonPersistAudio(AudioTable& table) {
    SoundManagerState& s = State();
    for (auto it = table.begin(); it != table.end();) {
        Audio& audio = *it->second;
        if (!audio.Persist() && audio.Activated()) {
            audio.DestroySource();
            it = table.erase(it);
        } else {
            ++it;
        }
    }
    // Pooled records had their sources destroyed in UpdateAllAudio, so erasing them is enough
    // here.
    std::erase_if(s.audioPool, [](const auto& entry) {
        return !entry.second->Persist() && entry.second->Activated();
    });
}

// UISound is handled by the default branch, which also means that a table is returned for any
// value. The two switches below follow the same pattern.
AudioTable& SoundManager::TableOf(AudioType audioType) {
    SoundManagerState& s = State();
    switch (audioType) {
        case AudioType::Music:
            return s.musicAudio;
        case AudioType::Sound:
            return s.soundsAudio;
        default:
            return s.UISoundsAudio;
    }
}

// Gives the level of the kind alone; globalVolume is not multiplied in.
float SoundManager::GlobalVolumeOf(AudioType audioType) {
    const SoundManagerState& s = State();
    switch (audioType) {
        case AudioType::Music:
            return s.globalMusicVolume;
        case AudioType::Sound:
            return s.globalSoundsVolume;
        default:
            return s.globalUISoundsVolume;
    }
}

bool SoundManager::IgnoresDuplicates(AudioType audioType) {
    const SoundManagerState& s = State();
    switch (audioType) {
        case AudioType::Music:
            return s.ignoreDuplicateMusic;
        case AudioType::Sound:
            return s.ignoreDuplicateSounds;
        default:
            return s.ignoreDuplicateUISounds;
    }
}

// Playing and preparing.

int SoundManager::PrepareAudio(AudioType audioType, const Clip& clip, float volume, bool loop,
                               bool persist, float fadeInSeconds, float fadeOutSeconds,
                               float /*currentMusicfadeOutSeconds*/,
                               engine::Transform* sourceTransform) {
    // Must come first: Init clears the tables, so a record stored before it would be lost.
    instance();
    // A null clip is logged but does not end the call; an ID is still returned.
    if (!clip) engine::Log::Error("Audio clip is null");
    // With duplicates ignored, a record of the same kind and clip is returned as it stands, active
    // or pooled: the volume, loop and fade arguments of this call are not applied to it. Music
    // starts with this rule on, the other kinds with it off.
    if (IgnoresDuplicates(audioType))
        if (Audio* existing = Find(audioType, clip)) return existing->AudioID();
    auto audio = std::make_unique<Audio>(audioType, clip, loop, persist, volume, fadeInSeconds,
                                         fadeOutSeconds, sourceTransform);
    // Read before the record is moved into the table, which leaves audio null.
    const int id = audio->AudioID();
    TableOf(audioType)[id] = std::move(audio);
    return id;
}

int SoundManager::PlayAudio(AudioType audioType, const Clip& clip, float volume, bool loop,
                            bool persist, float fadeInSeconds, float fadeOutSeconds,
                            float currentMusicfadeOutSeconds, engine::Transform* sourceTransform) {
    // Runs instance() as well, so the state used below is set up.
    const int id = PrepareAudio(audioType, clip, volume, loop, persist, fadeInSeconds,
                                fadeOutSeconds, currentMusicfadeOutSeconds, sourceTransform);
    SoundManagerState& s = State();
    AudioTable& table = TableOf(audioType);
    Audio* audio = nullptr;
    if (audioType == AudioType::Music) {
        // The music playing now is never restarted, even once it has finished.
        if (id == s.currentMusicID) return id;
        // A newly made record is already in the music table, so this stop reaches it too and Play
        // has to come afterwards. With music 3 current and a new record 4, both are stopped, 4
        // becomes current and is then played.
        StopAllAudio(AudioType::Music, currentMusicfadeOutSeconds);
        s.currentMusicID = id;
    }
    if (auto it = table.find(id); it != table.end()) {
        audio = it->second.get();
    } else if (IgnoresDuplicates(audioType)) {
        // PrepareAudio can return a pooled ID when duplicates are ignored; otherwise the record
        // was just made and is in the active table.
        if (auto p = s.audioPool.find(id); p != s.audioPool.end()) audio = p->second.get();
    }
    if (!audio) return id;
    // Set at each start because SetMuteMusic and SetMuteSound reach the active tables alone, so a
    // pooled record may hold an outdated flag.
    audio->SetMute(audioType == AudioType::Music ? s._muteMusic : s._muteSound);
    audio->Play();
    return id;
}

// The shorter overloads pass defaults down until PlayAudio is reached: volume 1, no loop, no
// persistence and fades of one second.
int SoundManager::PlayMusic(const Clip& clip) {
    return PlayMusic(clip, 1.0f, false, false);
}
int SoundManager::PlayMusic(const Clip& clip, float volume) {
    return PlayMusic(clip, volume, false, false);
}
int SoundManager::PlayMusic(const Clip& clip, float volume, bool loop, bool persist) {
    return PlayMusic(clip, volume, loop, persist, 1.0f, 1.0f);
}
int SoundManager::PlayMusic(const Clip& clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds) {
    // The −1 leaves the outgoing music its own fade-out, since StopAllAudio applies a duration
    // only when it is above 0.
    return PlayMusic(clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds, -1.0f, nullptr);
}
int SoundManager::PlayMusic(const Clip& clip, float volume, bool loop, bool persist,
                            float fadeInSeconds, float fadeOutSeconds,
                            float currentMusicfadeOutSeconds, engine::Transform* sourceTransform) {
    return PlayAudio(AudioType::Music, clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds,
                     currentMusicfadeOutSeconds, sourceTransform);
}

int SoundManager::PlaySound(const Clip& clip) {
    return PlaySound(clip, 1.0f, false, nullptr);
}
int SoundManager::PlaySound(const Clip& clip, float volume) {
    return PlaySound(clip, volume, false, nullptr);
}
// Callers need an exact argument type: a double such as 0.5 converts equally well to float and
// bool, so the call is ambiguous, while 0.5f picks the volume overload.
int SoundManager::PlaySound(const Clip& clip, bool loop) {
    return PlaySound(clip, 1.0f, loop, nullptr);
}
int SoundManager::PlaySound(const Clip& clip, float volume, bool loop,
                            engine::Transform* sourceTransform) {
    // Sounds do not persist, so a scene load removes them once they are activated. The −1 has no
    // effect, as PlayAudio uses that argument for music alone.
    return PlayAudio(AudioType::Sound, clip, volume, loop, false, 0.0f, 0.0f, -1.0f,
                     sourceTransform);
}

int SoundManager::PlayUISound(const Clip& clip) {
    return PlayUISound(clip, 1.0f);
}
int SoundManager::PlayUISound(const Clip& clip, float volume) {
    return PlayAudio(AudioType::UISound, clip, volume, false, false, 0.0f, 0.0f, -1.0f, nullptr);
}

int SoundManager::PrepareMusic(const Clip& clip) {
    return PrepareMusic(clip, 1.0f, false, false);
}
int SoundManager::PrepareMusic(const Clip& clip, float volume) {
    return PrepareMusic(clip, volume, false, false);
}
int SoundManager::PrepareMusic(const Clip& clip, float volume, bool loop, bool persist) {
    return PrepareMusic(clip, volume, loop, persist, 1.0f, 1.0f);
}
int SoundManager::PrepareMusic(const Clip& clip, float volume, bool loop, bool persist,
                               float fadeInSeconds, float fadeOutSeconds) {
    return PrepareMusic(clip, volume, loop, persist, fadeInSeconds, fadeOutSeconds, nullptr);
}
int SoundManager::PrepareMusic(const Clip& clip, float volume, bool loop, bool persist,
                               float fadeInSeconds, float fadeOutSeconds,
                               engine::Transform* sourceTransform) {
    // The −1 fills a parameter that PrepareAudio does not use: preparing music does not stop the
    // current one.
    return PrepareAudio(AudioType::Music, clip, volume, loop, persist, fadeInSeconds,
                        fadeOutSeconds, -1.0f, sourceTransform);
}

int SoundManager::PrepareSound(const Clip& clip) {
    return PrepareSound(clip, 1.0f, false, nullptr);
}
int SoundManager::PrepareSound(const Clip& clip, float volume) {
    return PrepareSound(clip, volume, false, nullptr);
}
int SoundManager::PrepareSound(const Clip& clip, bool loop) {
    return PrepareSound(clip, 1.0f, loop, nullptr);
}
int SoundManager::PrepareSound(const Clip& clip, float volume, bool loop,
                               engine::Transform* sourceTransform) {
    return PrepareAudio(AudioType::Sound, clip, volume, loop, false, 0.0f, 0.0f, -1.0f,
                        sourceTransform);
}

int SoundManager::PrepareUISound(const Clip& clip) {
    return PrepareUISound(clip, 1.0f);
}
int SoundManager::PrepareUISound(const Clip& clip, float volume) {
    return PrepareAudio(AudioType::UISound, clip, volume, false, false, 0.0f, 0.0f, -1.0f, nullptr);
}

// Catalogue.

namespace {
// Linear search for an exact, case-sensitive match. If a name appears twice, the earlier entry
// wins. The result points into the vector, so it holds while the catalogue is unchanged.
const AudioFile* FindEntry(const std::vector<AudioFile>& files, const std::string& key) {
    for (const AudioFile& f : files)
        if (f.audioName == key) return &f;
    return nullptr;
}
}  // namespace

int SoundManager::PlayLocalSound(const std::string& audioKey) {
    // Loads the catalogue on first use; without this the pointer read next could still be null.
    instance();
    const SoundLocalAssets* assets = State().audioLocalAssets.get();
    const AudioFile* entry = assets ? FindEntry(assets->soundLocalFiles, audioKey) : nullptr;
    // A missing catalogue, an unknown name and an entry without a clip end the same way, so no
    // null clip is passed on to PlaySound.
    if (!entry || !entry->audioClip) {
        engine::Log::Error("Local sound " + audioKey + " not found!");
        return -1;
    }
    return PlaySound(entry->audioClip, entry->volume, entry->isLooping, nullptr);
}

int SoundManager::PlayLocalMusic(const std::string& audioKey, bool isFade) {
    instance();
    const SoundLocalAssets* assets = State().audioLocalAssets.get();
    const AudioFile* entry = assets ? FindEntry(assets->musicLocalFiles, audioKey) : nullptr;
    if (!entry || !entry->audioClip) {
        engine::Log::Error("Local sound " + audioKey + " not found!");
        return -1;
    }
    // These seconds go to a newly made record. The music being replaced fades by its own
    // FadeOutSeconds, and a record reused because duplicates are ignored keeps the fades it has.
    const float fade = isFade ? 1.0f : 0.0f;
    return PlayMusic(entry->audioClip, entry->volume, entry->isLooping, false, fade, fade);
}

// Stopping, pausing, resuming.

void SoundManager::StopAll() {
    StopAll(-1.0f);
}
// The duration applies to music; sounds and interface sounds are stopped with −1 and so keep their
// own fade-out.
void SoundManager::StopAll(float musicFadeOutSeconds) {
    StopAllMusic(musicFadeOutSeconds);
    StopAllSounds();
    StopAllUISounds();
}
void SoundManager::StopAllMusic() {
    StopAllMusic(-1.0f);
}
void SoundManager::StopAllMusic(float fadeOutSeconds) {
    StopAllAudio(AudioType::Music, fadeOutSeconds);
}
void SoundManager::StopAllSounds() {
    StopAllAudio(AudioType::Sound, -1.0f);
}
void SoundManager::StopAllUISounds() {
    StopAllAudio(AudioType::UISound, -1.0f);
}
// Looks in the sound table alone, so the ID of a music or interface record has no effect here.
void SoundManager::StopSound(int soundID) {
    StopAudio(AudioType::Sound, soundID, -1.0f);
}

// Stopped records are not moved here; UpdateAllAudio pools them once they no longer play. Passing
// 2 makes 2 s the fade-out of the records in the table, while 0 or −1 keeps what they have.
void SoundManager::StopAllAudio(AudioType audioType, float fadeOutSeconds) {
    instance();
    for (auto& [id, audio] : TableOf(audioType)) {
        if (fadeOutSeconds > 0.0f) audio->SetFadeOutSeconds(fadeOutSeconds);
        audio->Stop();
    }
}

void SoundManager::StopAudio(AudioType audioType, int audioID, float fadeOutSeconds) {
    instance();
    AudioTable& table = TableOf(audioType);
    auto it = table.find(audioID);
    // An unknown or pooled ID is ignored without an error line.
    if (it == table.end()) return;
    if (fadeOutSeconds > 0.0f) it->second->SetFadeOutSeconds(fadeOutSeconds);
    it->second->Stop();
}

void SoundManager::PauseAll() {
    PauseAllMusic();
    PauseAllSounds();
    PauseAllUISounds();
}
void SoundManager::PauseAllMusic() {
    PauseAllAudio(AudioType::Music);
}
void SoundManager::PauseAllSounds() {
    PauseAllAudio(AudioType::Sound);
}
void SoundManager::PauseAllUISounds() {
    PauseAllAudio(AudioType::UISound);
}
void SoundManager::ResumeAll() {
    ResumeAllMusic();
    ResumeAllSounds();
    ResumeAllUISounds();
}
void SoundManager::ResumeAllMusic() {
    ResumeAllAudio(AudioType::Music);
}
void SoundManager::ResumeAllSounds() {
    ResumeAllAudio(AudioType::Sound);
}
void SoundManager::ResumeAllUISounds() {
    ResumeAllAudio(AudioType::UISound);
}

void SoundManager::PauseAllAudio(AudioType audioType) {
    instance();
    // The table is walked without a snapshot, so Pause must not take its record out of it.
    for (auto& [id, audio] : TableOf(audioType))
        if (audio->AudioSource()) audio->Pause();
}

void SoundManager::ResumeAllAudio(AudioType audioType) {
    instance();
    for (auto& [id, audio] : TableOf(audioType))
        if (audio->AudioSource()) audio->Resume();
}

// Looking up.

Audio* SoundManager::Find(AudioType audioType, int audioID) {
    instance();
    AudioTable& table = TableOf(audioType);
    if (auto it = table.find(audioID); it != table.end()) return it->second.get();
    AudioTable& pool = State().audioPool;
    // The pool mixes the kinds, so the type is checked: ID 5 pooled as a sound gives nullptr when
    // asked for as music.
    if (auto it = pool.find(audioID); it != pool.end() && it->second->Type() == audioType)
        return it->second.get();
    return nullptr;
}

// Compares shared pointers, so equal samples in two separate clip objects do not match. Tables are
// in ID order: with the clip active as 3 and 5, record 3 is returned, and the pool is tried after
// the active table.
Audio* SoundManager::Find(AudioType audioType, const Clip& clip) {
    instance();
    for (auto& [id, audio] : TableOf(audioType))
        if (audio->Clip() == clip) return audio.get();
    for (auto& [id, audio] : State().audioPool)
        if (audio->Type() == audioType && audio->Clip() == clip) return audio.get();
    return nullptr;
}

Audio* SoundManager::GetAudio(int audioID) {
    if (Audio* a = GetMusicAudio(audioID)) return a;
    if (Audio* a = GetSoundAudio(audioID)) return a;
    return GetUISoundAudio(audioID);
}
Audio* SoundManager::GetMusicAudio(int audioID) {
    return Find(AudioType::Music, audioID);
}
Audio* SoundManager::GetSoundAudio(int audioID) {
    return Find(AudioType::Sound, audioID);
}
Audio* SoundManager::GetUISoundAudio(int audioID) {
    return Find(AudioType::UISound, audioID);
}
// Music is searched first, pool included, so a finished music record wins over an active sound
// with the same clip.
Audio* SoundManager::GetAudio(const Clip& clip) {
    if (Audio* a = GetMusicAudio(clip)) return a;
    if (Audio* a = GetSoundAudio(clip)) return a;
    return GetUISoundAudio(clip);
}
Audio* SoundManager::GetMusicAudio(const Clip& clip) {
    return Find(AudioType::Music, clip);
}
Audio* SoundManager::GetSoundAudio(const Clip& clip) {
    return Find(AudioType::Sound, clip);
}
Audio* SoundManager::GetUISoundAudio(const Clip& clip) {
    return Find(AudioType::UISound, clip);
}

// audioType picks the table the record goes to, so it has to be the record's own kind for later
// lookups to find it. The record object itself is not copied, so pointers to it stay valid.
bool SoundManager::RestoreAudioFromPool(AudioType audioType, int audioID) {
    instance();
    AudioTable& pool = State().audioPool;
    auto it = pool.find(audioID);
    if (it == pool.end()) return false;
    it->second->SetPooled(false);
    MoveRecord(pool, it, TableOf(audioType));
    return true;
}

// Settings.

float SoundManager::GlobalVolume() {
    // The comma runs instance() first and then yields the field, so even the first read sees what
    // Init has set.
    return (instance(), State().globalVolume);
}
void SoundManager::SetGlobalVolume(float volume) {
    (instance(), State().globalVolume = volume);
}
float SoundManager::GlobalMusicVolume() {
    return (instance(), State().globalMusicVolume);
}
void SoundManager::SetGlobalMusicVolume(float volume) {
    // A level written before Init would be lost, as Init puts the levels back to 1.
    instance();
    State().globalMusicVolume = volume;
}
float SoundManager::GlobalSoundsVolume() {
    return (instance(), State().globalSoundsVolume);
}
void SoundManager::SetGlobalSoundsVolume(float volume) {
    instance();
    State().globalSoundsVolume = volume;
}
float SoundManager::GlobalUISoundsVolume() {
    return (instance(), State().globalUISoundsVolume);
}
void SoundManager::SetGlobalUISoundsVolume(float volume) {
    instance();
    State().globalUISoundsVolume = volume;
}
bool SoundManager::IgnoreDuplicateMusic() {
    return (instance(), State().ignoreDuplicateMusic);
}
// Takes effect from the next prepare or play call; duplicates that already exist are left alone.
void SoundManager::SetIgnoreDuplicateMusic(bool ignore) {
    instance();
    State().ignoreDuplicateMusic = ignore;
}
bool SoundManager::IgnoreDuplicateSounds() {
    return (instance(), State().ignoreDuplicateSounds);
}
void SoundManager::SetIgnoreDuplicateSounds(bool ignore) {
    instance();
    State().ignoreDuplicateSounds = ignore;
}
bool SoundManager::IgnoreDuplicateUISounds() {
    return (instance(), State().ignoreDuplicateUISounds);
}
void SoundManager::SetIgnoreDuplicateUISounds(bool ignore) {
    instance();
    State().ignoreDuplicateUISounds = ignore;
}
bool SoundManager::MuteMusic() {
    return (instance(), State()._muteMusic);
}
void SoundManager::SetMuteMusic(bool mute) {
    instance();
    for (auto& [id, audio] : State().musicAudio) audio->SetMute(mute);
    State()._muteMusic = mute;
}
bool SoundManager::MuteSound() {
    return (instance(), State()._muteSound);
}
// One flag covers two tables, and PlayAudio reads it for both kinds when a record starts.
void SoundManager::SetMuteSound(bool mute) {
    instance();
    for (auto& [id, audio] : State().soundsAudio) audio->SetMute(mute);
    for (auto& [id, audio] : State().UISoundsAudio) audio->SetMute(mute);
    State()._muteSound = mute;
}
// Stays −1 until music is played through PlayAudio; preparing music does not change it.
int SoundManager::CurrentMusicID() {
    return (instance(), State().currentMusicID);
}
// The pointer is borrowed: ownership stays with the state.
const SoundLocalAssets* SoundManager::audioLocalAssets() {
    return (instance(), State().audioLocalAssets.get());
}

}  // namespace Tavel::Core::Sound
