// The music view's commands and their state, the player bar's controls, and the copy and MIDI export.
#include "app/music_view.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSlider>

#include "app/app_ids.h"
#include "app/editor_options.h"
#include "app/file_dialogs.h"
#include "app/player_bar.h"
#include "app/posted_command.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/wait_cursor.h"
#include "export/midi_file_writer.h"
#include "language/symbol_dictionary.h"
#include "render/music_view_core.h"
#include "render/qt/picture_export.h"

// The caller has to make sure that there is a player bar. The box is emptied before the player is
// looked up, so without a player no old device names remain.
void CMusicView::FillDeviceBox()
{
    QComboBox* box = m_bar->DeviceBox();
    box->clear();
    CPlayerPort* player = Player();
    if (!player) {
        return;
    }
    for (const std::string& name : player->OutputDeviceNames()) {
        box->addItem(QString::fromStdString(name));
    }
    // With three devices, a default of 5 selects entry 2 and a default of -1 selects entry 0. For
    // an empty list count() - 1 is -1; raising it to 0 keeps the upper bound from falling below
    // the lower one, which std::clamp does not allow.
    box->setCurrentIndex(std::clamp(player->DefaultOutputDevice(), 0, std::max(0, box->count() - 1)));
}

void CMusicView::ApplyDeviceSelection()
{
    if (!HasPlayer() || !m_bar) {
        return;
    }
    // The entries were added in the order of OutputDeviceNames, so the box's index is the position
    // in that list; it is -1 when the box is empty.
    Player()->SelectOutputDevice(m_bar->DeviceBox()->currentIndex());
}

// Returning true means the command was taken, even where nothing could be done, as with the font
// dialog during playback. False comes solely from the default case, when neither the player host
// nor printing knows the id.
bool CMusicView::OnCommand(int id)
{
    // One test covers the three voices' entries, which relies on their ids lying together with the
    // chanter's first and the bass's last.
    if (id >= ID_VOLUME_CHANTER_FIRST && id <= ID_VOLUME_BASS_LAST) {
        OnVolumeCommand(id);
        return true;
    }
    switch (id) {
        case ID_REFRESH_MUSIC:
            Refresh();
            return true;
        case ID_LIVE_ENGRAVE:
            ToggleEngraveWhileTyping();
            return true;
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
            ZoomStep(id == ID_ZOOM_IN ? 1 : -1);
            return true;
        case ID_ZOOM_BOX:
            OnZoomSelChange();
            return true;
        case ID_MIDI_DEVICE_BOX:
            ApplyDeviceSelection();
            return true;
        case ID_SET_FONT:
            if (!IsPlaying()) {
                SetTextItemFont();
            }
            return true;
        case ID_EDIT_COPY:
            CopyToClipboard();
            return true;
        case ID_FILE_SAVE_AS_MIDI:
            SaveAsMidi();
            return true;
        case ID_SET_PLAY_OPTIONS:
            if (!IsPlaying()) {
                SetPlayOptions();
            }
            return true;
        case ID_FILE_SAVE_AS_IMAGE:
            SaveAsImage();
            return true;
        case ID_TENOR_SLIDER_MOVED:
        case ID_BASS_SLIDER_MOVED:
        case ID_CHANTER_SLIDER_MOVED:
            OnSliderMoved(id);
            return true;
        case ID_PRINT_SCRIPT:
        case ID_PRINT_PREVIEW_SCRIPT:
        case ID_SCRIPT_PAGE_SETUP:
            // The script prints itself.
            if (CTLV95View* script = ScriptView()) {
                // The command is posted, so the script view handles it in a later turn of the
                // event loop, after this call has returned. Qt deletes the event after delivery.
                QCoreApplication::postEvent(script, new CPostedCommand(id));
            }
            return true;
        default:
            // The host is asked first, and OnPrintCommand runs just for ids it declines.
            // OnUpdateCommand asks in the same order, so a command's state and its action come
            // from the same place.
            return m_host->OnPlayerCommand(id) || OnPrintCommand(id);
    }
}

// The groups mirror OnCommand: a command added there needs its state here as well. What would lay
// the score out again or change its setup is disabled during playback, while copying and exporting
// stay enabled.
bool CMusicView::OnUpdateCommand(CCmdUI& ui)
{
    const bool playing = IsPlaying();
    const int id = ui.id;
    if (id >= ID_VOLUME_CHANTER_FIRST && id <= ID_VOLUME_BASS_LAST) {
        ui.Enable(true);
        return true;
    }
    switch (id) {
        case ID_REFRESH_MUSIC:
        case ID_ZOOM_BOX:
        case ID_MIDI_DEVICE_BOX:
        case ID_SET_FONT:
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
        case ID_SET_PLAY_OPTIONS:
            ui.Enable(!playing);
            return true;
        case ID_LIVE_ENGRAVE:
            ui.Enable(true);
            ui.SetCheck(CEditorOptions::Instance().EngraveWhileTyping());
            return true;
        case ID_EDIT_COPY:
        case ID_FILE_SAVE_AS_MIDI:
        case ID_FILE_SAVE_AS_IMAGE:
            ui.Enable(true);
            return true;
        case ID_PRINT_SCRIPT:
        case ID_PRINT_PREVIEW_SCRIPT:
        case ID_SCRIPT_PAGE_SETUP:
            // Without a script view OnCommand would have nobody to post to, so the entries are
            // disabled then.
            ui.Enable(ScriptView() != nullptr);
            return true;
        default:
            return m_host->OnUpdatePlayerCommand(ui) || OnUpdatePrintCommand(ui);
    }
}

void CMusicView::OnVolumeCommand(int id)
{
    if (!m_bar) {
        return;
    }
    int last = ID_VOLUME_CHANTER_LAST;
    int slider = IDC_CHANTER_SLIDER;
    EVoice voice = EVoice::Chanter;
    // The ranges are tested from the highest ids down, so each test needs a lower bound alone.
    // This holds as long as the chanter's ids come before the tenor's and the tenor's before the
    // bass's.
    if (id >= ID_VOLUME_BASS_FIRST) {
        last = ID_VOLUME_BASS_LAST;
        slider = IDC_BASS_SLIDER;
        voice = EVoice::Bass;
    } else if (id >= ID_VOLUME_TENOR_FIRST) {
        last = ID_VOLUME_TENOR_LAST;
        slider = IDC_TENOR_SLIDER;
        voice = EVoice::Tenor;
    }
    QSlider* control = m_bar->Slider(slider);
    {
        // Moving the slider would otherwise signal a change and could set the volume a second time
        // through OnSliderMoved. The block ends before the player is told below.
        const QSignalBlocker block(control);
        // Each entry above the last adds a tenth of the slider's range, and the last one is
        // silence. With a maximum of 100, an id three before the last gives 3 * 100 * 10 / 100 =
        // 30. Multiplying before dividing keeps small maxima from rounding to 0 too early.
        control->setValue((last - id) * control->maximum() * 10 / 100);
    }
    if (CPlayerPort* player = Player()) {
        // The value is read back from the slider, which holds it to its own range, so the player
        // gets what the slider shows. Without a player the slider still moves.
        player->SetVolume(voice, control->value());
    }
}

void CMusicView::OnSliderMoved(int id)
{
    CPlayerPort* player = Player();
    if (!m_bar || !player) {
        return;
    }
    switch (id) {
        case ID_TENOR_SLIDER_MOVED:
            player->SetVolume(EVoice::Tenor, m_bar->Slider(IDC_TENOR_SLIDER)->value());
            break;
        case ID_BASS_SLIDER_MOVED:
            player->SetVolume(EVoice::Bass, m_bar->Slider(IDC_BASS_SLIDER)->value());
            break;
        // OnCommand passes three ids here, so the default case stands for the chanter; another id
        // would also set the chanter's volume.
        default:
            player->SetVolume(EVoice::Chanter, m_bar->Slider(IDC_CHANTER_SLIDER)->value());
            break;
    }
}

void CMusicView::CopyToClipboard()
{
    if (!m_core) {
        return;
    }
    CScorePicture picture;
    // The picture points at the screen tunes and does not copy them, so they must not be replaced
    // before RenderClipboardPicture has returned.
    picture.tunes = &m_core->ScreenTunes();
    // This is the full extent of the layout, so the copy does not depend on the scroll position.
    picture.extent = m_document.GetExtent();
    picture.style.hiliteColour = CSymbolDictionary::Instance().HiliteColor();
    const CClipboardPicture copy = RenderClipboardPicture(picture, ScreenOptions(), m_document.GetTitle());
    auto* data = new QMimeData;
    // The same engraving is offered in three forms, and the program pasting picks one: a Qt image,
    // PNG bytes and an SVG drawing.
    data->setImageData(copy.image);
    data->setData(QStringLiteral("image/png"), copy.png);
    data->setData(QStringLiteral("image/svg+xml"), copy.svg);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void CMusicView::SaveAsMidi()
{
    // The performance may still be waiting to be built after an edit or a zoom. Finishing it first
    // lets the test for an empty export see the current music.
    FinishPendingWork();
    if (RefuseEmptyMidiExport(Performance())) {
        return;
    }
    const std::string proposed = ProposedMidiFileName(m_document.GetPathName().toStdString());
    const std::optional<QString> name = CFileDialogs::Current().SaveMidi(this, QString::fromStdString(proposed));
    // A cancelled dialog leaves before the playback values are touched, so nothing has to be
    // restored.
    if (!name) {
        return;
    }
    CWaitCursor wait;
    // This is a reference into the host's own values, so changing the flag affects the next
    // performance built, and the change has to be undone after the export.
    CPlaybackValues& values = PlaybackValues();
    const bool speaker = values.outputIsSpeaker;
    if (speaker) {
        values.outputIsSpeaker = false;
        // The performance in hand was built with the speaker flag set. Refresh builds the score
        // again without it, and since part of that work can be left for later turns,
        // FinishPendingWork completes it before the file is written.
        Refresh();
        FinishPendingWork();
    }
    // Without a player bar there are no sliders to read, so the initial volumes go into the file.
    const int chanter = m_bar ? m_bar->Slider(IDC_CHANTER_SLIDER)->value() : INITIAL_CHANTER_VOLUME;
    const int tenor = m_bar ? m_bar->Slider(IDC_TENOR_SLIDER)->value() : INITIAL_TENOR_VOLUME;
    const int bass = m_bar ? m_bar->Slider(IDC_BASS_SLIDER)->value() : INITIAL_BASS_VOLUME;
    const CMidiFileSettings settings = MidiFileSettingsOf(m_host->Instruments(), ScreenTunes(), chanter, tenor, bass);
    // The performance is fetched again here and not kept from the first test, because the refresh
    // above may have replaced its contents.
    ExportMidiFile(name->toStdString(), Performance(), settings);
    if (speaker) {
        values.outputIsSpeaker = true;
        // The score is built once more so that playback matches the restored flag. Nothing below
        // needs the result, so its remaining work may follow in later turns.
        Refresh();
    }
}
