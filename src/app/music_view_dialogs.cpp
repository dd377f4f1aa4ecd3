// The music view's dialogs: play music setup, Save As Image and the text setup of a text item.
#include "app/music_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QFileInfo>

#include "app/file_dialogs.h"
#include "app/image_file_dlg.h"
#include "app/play_music_setup_dlg.h"
#include "app/save_progress_window.h"
#include "app/text_setup_dlg.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/wait_cursor.h"
#include "language/symbol_dictionary.h"
#include "model/text_item.h"
#include "model/tune.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"
#include "render/qt/picture_export.h"

// Gathers what the play music setup dialog shows. Without a core the tune's fields keep the
// defaults of CPlayMusicSetupValues; the moving pointer is read either way, as it belongs to the
// play options and not to the score.
CPlayMusicSetupValues CMusicView::PlayMusicSetupValues() const
{
    CPlayMusicSetupValues values;
    if (m_core) {
        const CTuneSettings& settings = m_core->Settings();
        values.tuneTempo = settings.GetTuneTempo();
        values.gracenoteDurations = settings.GracenoteDurations();
        values.midiNoteMappings = settings.MidiNoteMappings();
        values.frequencyMappings = settings.FrequencyMappings();
        values.instruments = settings.Instruments();
    }
    values.movingPointer = PlayOptions().GetBouncingBall();
    return values;
}

// The dialog works on values gathered beforehand, and only an accepted dialog hands its own back
// to ApplyPlayMusicSetup. The check for playing stands here because ApplyPlayMusicSetup makes none
// itself.
void CMusicView::SetPlayOptions()
{
    if (!m_core || IsPlaying()) {
        return;
    }
    CPlayMusicSetupDlg dialog(PlayMusicSetupValues(), Player(), AppProfile(), this);
    if (dialog.exec() == QDialog::Accepted) {
        ApplyPlayMusicSetup(dialog.Values());
    }
}

// Spreads the values over the places that hold them: the score's settings, the play options, the
// first screen tune and the lines of the script. The performance is prepared last, so that it is
// made from all of them.
void CMusicView::ApplyPlayMusicSetup(const CPlayMusicSetupValues& values)
{
    if (!m_core) {
        return;
    }
    // The settings and tunes change here: a layout or build made beside them would undo that.
    AbandonLiveLayout();
    // Abandoning the live layout does not stop a background build, whose threads read the screen
    // tunes. This waits for them and takes their result before a tune is touched.
    CompleteBackgroundBuild();
    CTuneSettings& settings = m_core->Settings();
    settings.SetTuneTempo(values.tuneTempo);
    settings.GracenoteDurations() = values.gracenoteDurations;
    settings.MidiNoteMappings() = values.midiNoteMappings;
    settings.FrequencyMappings() = values.frequencyMappings;
    settings.Instruments() = values.instruments;
    CPlayOptions& options = m_host->PlayOptions();
    options.SetBouncingBall(values.movingPointer);
    // A failed write only warns. The option is already set in memory, and the steps below still
    // run.
    if (!options.WriteDialogKeys(AppProfile())) {
        ShowMessage("The play options could not be written to the settings file.", APP_CAPTION, MessageIcon::Warning);
    }
    // The next build plays the first tune at the tempo chosen, and the line written now is the tempo's.
    if (!ScreenTunes().empty()) {
        ScreenTunes().front()->SetTempo(values.tuneTempo);
    }
    settings.ClearTempoDefaulted();
    // Without a script view the settings still hold for this score, but no line of the text
    // records them.
    if (CTLV95View* script = ScriptView()) {
        for (TuneSetting line : {TuneSetting::TuneTempo, TuneSetting::MIDINoteMappings, TuneSetting::FrequencyMappings,
                                 TuneSetting::InstrumentMappings, TuneSetting::GracenoteDurations}) {
            settings.WriteLine(*script, line);
        }
    }
    PreparePerformance();
}

// Exports the tunes as they are laid out for the screen, with the same highlight colour as
// paintEvent uses. The score is only read, so no layout or build has to be stopped first.
void CMusicView::SaveAsImage()
{
    if (!m_core) {
        return;
    }
    const QString path = m_document.GetPathName();
    // The dialog is offered the document's own folder: /music/reel.abc gives /music. A document
    // without a path gives an empty folder.
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    const std::optional<QString> name =
        CFileDialogs::Current().SaveImage(this, folder, CImageFileDlg::ProposedName(m_document.GetTitle()));
    if (!name || name->isEmpty()) {
        return;
    }
    CWaitCursor wait;
    CScorePicture picture;
    // The picture points at the core's own list and does not copy it, so the list must stay as it
    // is until the export returns.
    picture.tunes = &m_core->ScreenTunes();
    picture.extent = m_document.GetExtent();
    picture.style.hiliteColour = CSymbolDictionary::Instance().HiliteColor();
    CSaveProgressWindow progress(this);
    const EPictureResult result =
        ExportScorePicture(picture, QFileInfo(*name).absoluteFilePath().toStdString(), CurrentScreenInfo(), &progress);
    // The progress window goes before the result is looked at, so that it is not still up beside a
    // message.
    progress.Destroy();
    // A cancelled export ends as quietly as a written one. The four failures share two messages:
    // one for a picture that cannot be made, one for a file that cannot be written.
    switch (result) {
        case EPictureResult::Written:
        case EPictureResult::Cancelled:
            break;
        case EPictureResult::NoPicture:
        case EPictureResult::OutOfMemory:
            ShowMessage("The picture of the music is too large to be made.\n" + name->toStdString(), APP_CAPTION,
                        MessageIcon::Warning);
            break;
        case EPictureResult::CreateFailed:
        case EPictureResult::WriteFailed:
            ShowMessage("The picture could not be saved.\n" + name->toStdString(), APP_CAPTION, MessageIcon::Warning);
            break;
    }
}

// Takes the first selected item in the order of the screen tunes, or null when no tune has one.
// ApplyTextSetup searches the same way, so a dialog filled from this item is applied to the same
// one while the selection stands.
CTextItem* CMusicView::SelectedTextItem() const
{
    for (const auto& tune : ScreenTunes()) {
        if (CTextItem* item = tune->GetFirstSelectedTextItem()) {
            return item;
        }
    }
    return nullptr;
}

CTextSetupValues CMusicView::TextSetupValuesOf(const CTextItem& item) const
{
    CTextSetupValues values;
    values.kind = item.GetType();
    values.alignment = item.GetAlignment();
    values.x = item.GetX();
    values.y = item.GetY();
    values.text = item.GetText();
    values.colour = item.GetColour();
    values.font = item.GetFontDesc();
    return values;
}

// With nothing selected no dialog opens. The call with empty values finds no item either, so it
// only works out the extent again and repaints.
void CMusicView::SetTextItemFont()
{
    CTextItem* item = SelectedTextItem();
    if (!item) {
        ApplyTextSetup(CTextSetupValues{});
        return;
    }
    CTextSetupDlg dialog(TextSetupValuesOf(*item), this);
    if (dialog.exec() == QDialog::Accepted) {
        ApplyTextSetup(dialog.Values());
    }
}

// Changes only the font of the selected item: kind, alignment, place, text and colour go back as
// they were read. Returns false when no item is selected.
bool CMusicView::ApplyTextItemFont(const QFont& font)
{
    const CTextItem* item = SelectedTextItem();
    if (!item) {
        return ApplyTextSetup(CTextSetupValues{});
    }
    CTextSetupValues values = TextSetupValuesOf(*item);
    values.font.faceName = font.family().toLatin1().toStdString();
    // The height is kept in tenths of a point: 12.5 points become 125.
    values.font.height = static_cast<int>(std::lround(font.pointSizeF() * 10));
    values.font.weight = font.weight();
    values.font.italic = font.italic();
    values.font.underline = font.underline();
    values.font.strikeOut = font.strikeOut();
    return ApplyTextSetup(values);
}

// Returns true only when a selected item took the values. The document's extent, the scroll sizes
// and the view are brought up to date even when there was none.
bool CMusicView::ApplyTextSetup(const CTextSetupValues& values)
{
    if (!m_core) {
        return false;
    }
    // The settings and tunes change here: a layout or build made beside them would undo that.
    AbandonLiveLayout();
    CompleteBackgroundBuild();
    CTune* tune = nullptr;
    CTextItem* item = nullptr;
    // The owning tune is kept along with the item, since the footer's case below needs both. The
    // assignment inside the condition leaves item null when no tune has a selection.
    for (const auto& candidate : m_core->ScreenTunes()) {
        if ((item = candidate->GetFirstSelectedTextItem())) {
            tune = candidate.get();
            break;
        }
    }
    bool changed = false;
    if (item) {
        // The line is found by what it says now, before the item takes its new values.
        const std::string prefix = item->Prefix();
        // Both the old and the new kind must be 'F', and the old one has to be read before
        // SetPlacement replaces it. An item that was or becomes another kind takes the full
        // layout.
        const bool footerOnly = item->GetType() == 'F' && values.kind == 'F';
        item->SetText(values.text);
        item->SetPlacement(values.kind, values.alignment, values.x, values.y);
        item->SetFontAndWriteBack(values.font, ScriptView(), prefix, m_core->GetH(), values.colour, *m_measure);
        if (footerOnly) {
            // Only this tune's height changes; the tunes below it move by as much.
            const int before = tune->GetHeight();
            tune->RecomputeHeight(*m_measure);
            // If the tune grows from 300 to 320, moved is 20 and each tune after it shifts by 20;
            // a tune that shrinks gives a negative shift.
            const int moved = tune->GetHeight() - before;
            bool below = false;
            for (const auto& other : m_core->ScreenTunes()) {
                if (below && moved != 0) {
                    other->Shift(moved);
                }
                // Set after the shift above, so the changed tune itself stays in place and only
                // those following it move.
                below = below || other.get() == tune;
            }
        } else {
            // Titles, types, composers and in-line texts change the tune's layout; a kind or place
            // changed in the dialog may as well.
            Refresh();
        }
        // Refresh may have replaced the screen tunes, so tune and item are not used from here on.
        changed = true;
    }
    // The sums are wider than int, so that many tall tunes cannot overflow before the total is
    // limited. An empty list gives an extent of 1 by 1, never zero.
    long long widest = 1;
    long long total = 0;
    for (const auto& other : m_core->ScreenTunes()) {
        widest = std::max<long long>(widest, other->GetWidth());
        total += other->GetHeight();
    }
    m_document.SetExtent(CSize{static_cast<int>(std::min<long long>(widest, INT_MAX)),
                               static_cast<int>(std::clamp<long long>(total, 1, INT_MAX))});
    SetScrollSizes();
    viewport()->update();
    return changed;
}
