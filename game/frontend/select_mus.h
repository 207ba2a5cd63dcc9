#pragma once
// SelectMus: the music-track selector of the menus. "MusicTrack" 0, 1 and 2 show that
// entry of `Tracks` (the other two and `noaudio` hidden); 3 means the music is off:
// the three entries hidden and `noaudio` shown. Any other stored value changes nothing
// until the next press.
//
// When it starts it hides the object "SelectTrack" and shows the stored track. Every
// frame, the virtual button "Select Music" going down steps the track: "MusicTrack"
// + 1, and 4 or more becomes 0 (0 -> 1 -> 2 -> 3 -> 0).
//
// `Tracks` needs three entries; missing ones are skipped.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class SelectMus : public Component {
public:
    /// One object per track, first track first.
    std::vector<Ref<GameObject>> Tracks;
    /// Shown while the music is off.
    Ref<GameObject> noaudio;
    /// The select button went down in this frame.
    bool changemusic = false;
    /// The object "SelectTrack", found when the selector starts.
    Ref<GameObject> SelectTrackObj;

    /// Steps the stored track and shows it.
    void SelectTrack();
    /// Shows the stored track.
    void UpdateTrack();

    void start() override;
    void update() override;

    static void describe(ClassBuilder<SelectMus>& c);

private:
    void showTrack(int shown);
};

}  // namespace duskfall
