/*
 * Cycles the stored music choice and shows the object that stands for it. The preference is the
 * only record of the choice: a press writes it, and `UpdateTrack` reads it back to set the
 * display, so start-up and presses share one path.
 */
#include "game/frontend/select_mus.h"

#include "game/common/store_keys.h"
#include "game/frontend/frontend_names.h"
#include "platform/core/engine.h"
#include "platform/touch/virtual_buttons.h"

namespace duskfall {

namespace {

constexpr int trackCount = 3;  // entries of Tracks; the value after them is "off"
// Equal to `trackCount`, so no entry index matches it and `showTrack` hides every track for this
// value.
constexpr int musicOff = 3;
constexpr int firstInvalid = 4;

}  // namespace

void SelectMus::start() {
    SelectTrackObj = find(frontend_names::selectTrack);
    if (SelectTrackObj) SelectTrackObj->setActive(false);
    UpdateTrack();
}

void SelectMus::update() {
    changemusic = VirtualButtons::of(engine()).pressed(frontend_names::selectMusicButton);
    if (changemusic) SelectTrack();
}

void SelectMus::SelectTrack() {
    const int next = prefs().getInt(keys::MusicTrack) + 1;
    // Stored first and corrected on the next line: from 3 a press writes 4, then 0. A missing or
    // zero value becomes 1.
    prefs().setInt(keys::MusicTrack, next);
    if (next >= firstInvalid) prefs().setInt(keys::MusicTrack, 0);
    UpdateTrack();
}

void SelectMus::UpdateTrack() {
    const int track = prefs().getInt(keys::MusicTrack);
    // Leaves the display as it was for values outside 0 to 3, instead of hiding everything.
    if (track < 0 || track > musicOff) return;
    showTrack(track);
}

// `shown` is a track 0..2, or musicOff to show only `noaudio`.
void SelectMus::showTrack(int shown) {
    // Bounded by both the track count and the list's size, so a short list is not overrun and
    // extra entries are left alone.
    for (int i = 0; i < trackCount && i < static_cast<int>(Tracks.size()); ++i)
        if (Ref<GameObject>& entry = Tracks[static_cast<std::size_t>(i)]) entry->setActive(i == shown);
    if (noaudio) noaudio->setActive(shown == musicOff);
}

void SelectMus::describe(ClassBuilder<SelectMus>& c) {
    c.field("Tracks", &SelectMus::Tracks);
    c.field("noaudio", &SelectMus::noaudio);
    c.field("changemusic", &SelectMus::changemusic);
    c.field("SelectTrackObj", &SelectMus::SelectTrackObj);
    c.method("SelectTrack", &SelectMus::SelectTrack);
    c.method("UpdateTrack", &SelectMus::UpdateTrack);
    c.looksUp(Lookup::object(frontend_names::selectTrack).into("SelectTrackObj"));
}

}  // namespace duskfall
