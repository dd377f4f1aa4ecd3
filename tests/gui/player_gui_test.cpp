// The player in the program's windows: the engine behind the player bar on a device that records what
// it is sent, the moving pointer and the following of the music, Stop and closing while playing, the
// speaker, and the system's devices with a synthesizer that cannot start.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QSlider>
#include <QTest>

#include "app/app_ids.h"
#include "app/bitmap_button.h"
#include "app/child_frame.h"
#include "app/live_player_port.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/player_bar.h"
#include "app/tlv95_doc.h"
#include "app/tolvane_app.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "model/bar.h"
#include "model/music_symbol.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "platform/midi_out.h"
#include "platform/profile.h"
#include "platform/tone_generator.h"
#include "playback/live_player_output.h"
#include "playback/midi_message_list.h"
#include "playback/mm_player_timer.h"
#include "playback/performance.h"
#include "playback/play_schedule.h"
#include "playback/player_output.h"
#include "playback/pointer_geometry.h"

namespace {

constexpr const char* RECORDING_DEVICE = "Recording Device";

// A MIDI device and speaker that keep everything they are given, from either thread.
class CRecordingOutput : public CPlayerOutput {
public:
    std::uint32_t GetNumDevs() override { return 1; }
    std::uint32_t GetDevCaps(std::uint32_t deviceId, std::string& name, std::uint32_t& support) override
    {
        if (deviceId != 0) {
            return MIDIOUT_ERR_BADDEVICEID;
        }
        name = RECORDING_DEVICE;
        support = MIDICAPS_VOLUME;
        return 0;
    }
    std::uint32_t OpenMidi(std::uint32_t deviceId) override
    {
        if (deviceId != 0) {
            return MIDIOUT_ERR_BADDEVICEID;
        }
        m_open = true;
        return 0;
    }
    std::uint32_t CloseMidi() override
    {
        m_open = false;
        return 0;
    }
    bool IsMidiOpen() const override { return m_open; }
    // Like a cable, a closed device takes nothing.
    std::uint32_t SendMidi(std::uint32_t message) override
    {
        if (!m_open) {
            return MIDI_DEVICE_ERROR;
        }
        Record(m_messages, message);
        return 0;
    }
    void SendMidiFromTimer(std::uint32_t message) override
    {
        if (m_open) {
            Record(m_messages, message);
        }
    }
    std::uint8_t StartTone(std::uint32_t frequency) override
    {
        Record(m_tones, frequency);
        return 0;
    }
    void StopTone(std::uint8_t) override {}

    std::vector<std::uint32_t> Messages() const { return Copy(m_messages); }
    std::vector<std::uint32_t> Tones() const { return Copy(m_tones); }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
        m_tones.clear();
    }

private:
    void Record(std::vector<std::uint32_t>& list, std::uint32_t value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        list.push_back(value);
    }
    std::vector<std::uint32_t> Copy(const std::vector<std::uint32_t>& list) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return list;
    }

    mutable std::mutex m_mutex;
    std::vector<std::uint32_t> m_messages;
    std::vector<std::uint32_t> m_tones;
    std::atomic<bool> m_open{false};
};

// The music view as the player sees it, with the pointer and scroll requests written down.
class CObservingHost : public CPlayerHost {
public:
    explicit CObservingHost(CPlayerHost& view) : m_view(view) {}

    const CPerformance& Performance() const override { return m_view.Performance(); }
    const CMidiMessageList& MidiMessages() const override { return m_view.MidiMessages(); }
    CPlaybackValues& PlaybackValues() override { return m_view.PlaybackValues(); }
    const CInstrumentMappings& Instruments() const override { return m_view.Instruments(); }
    const CPlayOptions& PlayOptions() const override { return m_view.PlayOptions(); }
    int StaffSize() const override { return m_view.StaffSize(); }
    void PreparePerformance() override { m_view.PreparePerformance(); }
    void PostProgress(std::size_t index) override
    {
        ++posts;
        m_view.PostProgress(index);
    }
    void PostEnd() override { m_view.PostEnd(); }
    CRect VisibleArea() const override { return m_view.VisibleArea(); }
    void ScrollTo(CPoint position) override
    {
        scrolls.push_back(position);
        m_view.ScrollTo(position);
    }
    void ShowPointer(const CRect& box, COLORREF colour) override
    {
        shown.push_back(box);
        pointerColour = colour;
        pointerOn = true;
        m_view.ShowPointer(box, colour);
    }
    void HidePointer() override
    {
        pointerOn = false;
        m_view.HidePointer();
    }

    std::atomic<int> posts{0};
    std::vector<CRect> shown;
    std::vector<CPoint> scrolls;
    COLORREF pointerColour = 0;
    bool pointerOn = false;

private:
    CPlayerHost& m_view;
};

CRecordingOutput* g_output = nullptr;
CMmPlayerTimer* g_timer = nullptr;
std::vector<std::unique_ptr<CObservingHost>> g_hosts;

std::unique_ptr<CPlayerPort> MakeRecordingPort(CPlayerHost& view)
{
    g_hosts.push_back(std::make_unique<CObservingHost>(view));
    return std::make_unique<CLivePlayerPort>(*g_hosts.back(), *g_output, *g_timer);
}

std::string WithInstruments(std::string text, const std::string& line)
{
    const std::size_t at = text.find("InstrumentMappings");
    return text.replace(at, text.find('\r', at) - at, line);
}

// The example with instruments of its own and a short drone introduction, so that the test sees the
// score's settings used and does not wait long.
std::string TestScore() { return WithInstruments(ExampleScore(), "InstrumentMappings,(20,21,45,33,300,60,70)"); }

const CStaff* FirstStaff(const CMusicView* music)
{
    return music->ScreenTunes().front()->GetSections().front()->GetStaves().front().get();
}

// Drags a rubber band from the left margin over the first staff's first bar of music (the staff's
// opening signs stand in a bar of their own before it), so that the performance holds only that bar.
void SelectFirstBar(CGuiApp& gui, CMusicView* music)
{
    const CStaff* staff = FirstStaff(music);
    const CRect s = staff->GetRect();
    const int right = staff->GetBars().at(1)->GetRect().right - 2;
    const CPoint scroll = music->ScrollPosition();
    const QPoint start(music->LeftMargin() + 2 - scroll.x, s.top + 2 - scroll.y);
    const QPoint end(right - scroll.x, s.bottom - 2 - scroll.y);
    QWidget* viewport = music->viewport();
    music->setFocus();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, end);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    gui.Settle();
}

// The pointer boxes a play of the message list draws: one for each new symbol that starts sounding.
std::vector<CRect> ExpectedPointer(const CMidiMessageList& messages, std::size_t from, int pointerSize)
{
    std::vector<CRect> boxes;
    const CMusicSymbol* last = nullptr;
    for (std::size_t i = from; i < messages.GetSize(); ++i) {
        const CMidiMessage& message = messages[i];
        if (message.wait != 0 && message.symbol != nullptr && message.symbol != last) {
            last = message.symbol;
            boxes.push_back(PointerRect(*message.symbol, pointerSize));
        }
    }
    return boxes;
}

bool SameRect(const CRect& a, const CRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Inside(const CRect& box, const CRect& area)
{
    return box.left >= area.left && box.right <= area.right && box.top >= area.top && box.bottom <= area.bottom;
}

QColor PixelAtCentre(CMusicView* music, const CRect& box)
{
    const CPoint s = music->ScrollPosition();
    const QImage image = music->viewport()->grab().toImage();
    return image.pixelColor((box.left + box.right) / 2 - s.x, (box.top + box.bottom) / 2 - s.y);
}

std::uint32_t NoteOff(int channel, int note) { return PackShortMessage(MIDI_NOTE_OFF, channel, note, 0); }

// Commands from the bar reach the music view through the active pane, possibly posted.
void ClickPlayerButton(CGuiApp& gui, CChildFrame* child, int id)
{
    child->UpdatePlayerBar();
    child->PlayerBar()->Button(id)->click();
    gui.Settle();
}

}  // namespace

class PlayerGuiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_output = std::make_unique<CRecordingOutput>();
        m_timer = std::make_unique<CMmPlayerTimer>();
        g_output = m_output.get();
        g_timer = m_timer.get();
        SetPlayerFactory(&MakeRecordingPort);
    }
    void cleanup()
    {
        SetPlayerFactory(nullptr);
        g_hosts.clear();
        g_output = nullptr;
        g_timer = nullptr;
        m_output.reset();
        m_timer.reset();
    }

    // A selected bar plays from the Play button: the drone introduction with the score's instruments
    // and the sliders' volumes, then the selection's messages in order, then the closing note offs. The
    // pointer walks over the sounding notes in its colour and is taken off at the end; the view
    // scrolls back to the music it plays.
    void PlaysTheSelectionWithThePointer()
    {
        CGuiApp gui;
        WriteProfileString("PlayOptions", "BouncingBallColour", "RGB(0,200,0)");
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("play.tvs"), TestScore()));
        CMusicView* music = gui.Music(doc);
        CChildFrame* child = gui.Child(doc);
        CPlayerBar* bar = child->PlayerBar();
        CObservingHost& host = *g_hosts.back();
        music->resize(700, 260);
        gui.Settle();

        QCOMPARE(bar->DeviceBox()->count(), 2);
        QCOMPARE(bar->DeviceBox()->itemText(0), QString::fromLatin1(RECORDING_DEVICE));
        QCOMPARE(bar->DeviceBox()->itemText(1), QStringLiteral("PC Speaker"));
        QCOMPARE(bar->DeviceBox()->currentIndex(), 0);

        const std::size_t whole = music->MidiMessages().GetSize();
        SelectFirstBar(gui, music);
        const CMidiMessageList& list = music->MidiMessages();
        QVERIFY(list.GetSize() > 4 && list.GetSize() < whole / 4);
        bar->Slider(IDC_CHANTER_SLIDER)->setValue(100);
        bar->Slider(IDC_TENOR_SLIDER)->setValue(50);
        bar->Slider(IDC_BASS_SLIDER)->setValue(20);
        gui.Settle();
        // Start far down, so that following the music has to bring its beginning back into sight.
        music->ScrollTo(CPoint{0, 100000});
        QVERIFY(music->ScrollPosition().y > 0);

        ClickPlayerButton(gui, child, ID_PLAY);
        QVERIFY(music->IsPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(host.shown.size() >= 2, 5000);
        QVERIFY(host.posts.load() >= 1);
        QCOMPARE(host.pointerColour, RGB(0, 200, 0));
        QCOMPARE(PixelAtCentre(music, host.shown.back()), QColor(0, 200, 0));
        QVERIFY(!host.scrolls.empty());
        QVERIFY(Inside(host.shown.back(), music->VisibleArea()));
        // The bar's buttons follow the playing state.
        child->UpdatePlayerBar();
        QVERIFY(!bar->Button(ID_PLAY)->isEnabled());
        QVERIFY(!bar->DeviceBox()->isEnabled());

        QTRY_VERIFY_WITH_TIMEOUT(!music->IsPlaying(), 10000);
        const CRect lastBox = host.shown.back();
        gui.Settle();
        QVERIFY(!host.pointerOn);
        QVERIFY(PixelAtCentre(music, lastBox) != QColor(0, 200, 0));
        QVERIFY(!m_output->IsMidiOpen());

        const std::vector<std::uint32_t> sent = m_output->Messages();
        const std::vector<std::uint32_t> introduction = {
            PackShortMessage(MIDI_PROGRAM_CHANGE, CHANTER_CHANNEL, 21),
            PackShortMessage(MIDI_PROGRAM_CHANGE, TENOR_DRONE_CHANNEL, 20),
            PackShortMessage(MIDI_PROGRAM_CHANGE, BASS_DRONE_CHANNEL, 20),
            PackShortMessage(MIDI_CONTROL_CHANGE, CHANTER_CHANNEL, MIDI_CONTROL_VOLUME, 100),
            PackShortMessage(MIDI_CONTROL_CHANGE, BASS_DRONE_CHANNEL, MIDI_CONTROL_VOLUME, 20),
            PackShortMessage(MIDI_CONTROL_CHANGE, TENOR_DRONE_CHANNEL, MIDI_CONTROL_VOLUME, 50),
            PackShortMessage(MIDI_NOTE_ON, BASS_DRONE_CHANNEL, 33, 127),
            PackShortMessage(MIDI_NOTE_ON, TENOR_DRONE_CHANNEL, 45, 127),
        };
        QCOMPARE(sent.size(), introduction.size() + list.GetSize() + STOP_MESSAGE_COUNT);
        QVERIFY(std::equal(introduction.begin(), introduction.end(), sent.begin()));
        for (std::size_t i = 0; i < list.GetSize(); ++i) {
            QCOMPARE(sent[introduction.size() + i], list[i].message);
        }
        QCOMPARE(sent[sent.size() - STOP_MESSAGE_COUNT], NoteOff(CHANTER_CHANNEL, 0));
        QCOMPARE(sent[sent.size() - 2], NoteOff(BASS_DRONE_CHANNEL, 33));
        QCOMPARE(sent.back(), NoteOff(TENOR_DRONE_CHANNEL, 45));

        // Every note that started a pointer box, in the order the notes sound.
        const std::vector<CRect> expected = ExpectedPointer(list, 0, 7);
        QCOMPARE(host.shown.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QVERIFY2(SameRect(host.shown[i], expected[i]), qPrintable(QString::number(i)));
        }
        gui.Frame().UpdateCommandUI();
        QVERIFY(gui.Frame().Action(ID_PLAY)->isEnabled());
    }

    // Stop in the middle sends the closing note offs at once, closes the device and takes the pointer
    // off; reports still on their way draw nothing. Play goes on where it stopped. Closing the window
    // while playing stops the same way.
    void StopThenPlayOnThenCloseWhilePlaying()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("stop.tvs"), TestScore()));
        CMusicView* music = gui.Music(doc);
        CChildFrame* child = gui.Child(doc);
        CObservingHost& host = *g_hosts.back();
        const CMidiMessageList& list = music->MidiMessages();

        ClickPlayerButton(gui, child, ID_PLAY);
        QTRY_VERIFY_WITH_TIMEOUT(host.shown.size() >= 3, 5000);
        // A slider moved while playing is heard at once.
        child->PlayerBar()->Slider(IDC_BASS_SLIDER)->setValue(30);
        gui.Settle();
        const std::vector<std::uint32_t> playing = m_output->Messages();
        QVERIFY(std::find(playing.begin() + INTRODUCTION_MESSAGE_COUNT, playing.end(),
                          PackShortMessage(MIDI_CONTROL_CHANGE, BASS_DRONE_CHANNEL, MIDI_CONTROL_VOLUME, 30)) !=
                playing.end());
        ClickPlayerButton(gui, child, ID_STOP);
        QVERIFY(!music->IsPlaying());
        QVERIFY(!m_output->IsMidiOpen());
        QVERIFY(!host.pointerOn);
        std::vector<std::uint32_t> sent = m_output->Messages();
        QVERIFY(sent.size() > INTRODUCTION_MESSAGE_COUNT + STOP_MESSAGE_COUNT);
        QCOMPARE(sent[sent.size() - STOP_MESSAGE_COUNT], NoteOff(CHANTER_CHANNEL, 0));
        QCOMPARE(sent.back(), NoteOff(TENOR_DRONE_CHANNEL, 45));
        const std::size_t shownAtStop = host.shown.size();
        QTest::qWait(150);
        gui.Settle();
        QCOMPARE(m_output->Messages().size(), sent.size());
        QCOMPARE(host.shown.size(), shownAtStop);

        const std::size_t position = music->PlaybackValues().playPosition;
        QVERIFY(position > 0 && position < list.GetSize());
        m_output->Clear();
        host.shown.clear();
        ClickPlayerButton(gui, child, ID_PLAY);
        QTRY_VERIFY_WITH_TIMEOUT(!host.shown.empty(), 5000);
        sent = m_output->Messages();
        QVERIFY(sent.size() > INTRODUCTION_MESSAGE_COUNT);
        QCOMPARE(sent[INTRODUCTION_MESSAGE_COUNT], list[position].message);
        const std::vector<CRect> expected = ExpectedPointer(list, position, 7);
        QVERIFY(!expected.empty());
        QVERIFY(SameRect(host.shown.front(), expected.front()));

        QVERIFY(music->IsPlaying());
        QVERIFY(child->close());
        QTRY_COMPARE(gui.App().Documents().size(), std::size_t{0});
        QVERIFY(!m_output->IsMidiOpen());
        sent = m_output->Messages();
        QVERIFY(!sent.empty());
        QCOMPARE(sent.back(), NoteOff(TENOR_DRONE_CHANNEL, 45));
        QTest::qWait(150);
        QCOMPARE(m_output->Messages().size(), sent.size());
    }

    // Continuous starts over at the end, drones and all, until Stop.
    void ContinuousStartsOverUntilStop()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("loop.tvs"), TestScore()));
        CMusicView* music = gui.Music(doc);
        CChildFrame* child = gui.Child(doc);
        SelectFirstBar(gui, music);
        const std::size_t length = music->MidiMessages().GetSize();
        QVERIFY(length > 0);
        const std::uint32_t firstDrone = PackShortMessage(MIDI_NOTE_ON, BASS_DRONE_CHANNEL, 33, 127);

        ClickPlayerButton(gui, child, ID_CONTINUOUS);
        QVERIFY(music->IsPlaying() && music->Player()->IsContinuous());
        const auto drones = [this, firstDrone] {
            const std::vector<std::uint32_t> sent = m_output->Messages();
            return std::count(sent.begin(), sent.end(), firstDrone);
        };
        QTRY_VERIFY_WITH_TIMEOUT(drones() >= 2, 10000);
        QVERIFY(music->IsPlaying() && music->Player()->IsContinuous());
        ClickPlayerButton(gui, child, ID_STOP);
        QVERIFY(!music->IsPlaying());
        const std::vector<std::uint32_t> sent = m_output->Messages();
        // The first round ended with its own closing note offs before the drones came in again.
        const std::size_t firstRound = INTRODUCTION_MESSAGE_COUNT + length + STOP_MESSAGE_COUNT;
        QVERIFY(sent.size() > firstRound);
        QCOMPARE(sent[firstRound - 1], NoteOff(TENOR_DRONE_CHANNEL, 45));
        QCOMPARE(sent[firstRound + 6], firstDrone);
        QCOMPARE(sent.back(), NoteOff(TENOR_DRONE_CHANNEL, 45));
    }

    // Choosing "PC Speaker" builds the performance for the speaker; Play sounds its tones in order with
    // the pointer and sends nothing to the MIDI device.
    void SpeakerPlaysTheTones()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("speaker.tvs"), TestScore()));
        CMusicView* music = gui.Music(doc);
        CChildFrame* child = gui.Child(doc);
        CObservingHost& host = *g_hosts.back();
        SelectFirstBar(gui, music);
        QComboBox* box = child->PlayerBar()->DeviceBox();
        box->setCurrentIndex(1);
        emit box->activated(1);
        gui.Settle();
        QVERIFY(music->PlaybackValues().outputIsSpeaker);
        const CPerformance& performance = music->Performance();
        QVERIFY(performance.GetSize() > 2);

        ClickPlayerButton(gui, child, ID_PLAY);
        QVERIFY(music->IsPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!music->IsPlaying(), 10000);
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < performance.GetSize(); ++i) {
            expected.push_back(SpeakerFrequency(performance[i].pitch));
        }
        QCOMPARE(m_output->Tones(), expected);
        QVERIFY(m_output->Messages().empty());
        QVERIFY(host.shown.size() >= 2);
        QVERIFY(!host.pointerOn);
    }

    // Without the moving pointer nothing is drawn and the view does not follow.
    void PointerOffNeitherDrawsNorFollows()
    {
        CGuiApp gui;
        WriteProfileString("PlayOptions", "BouncingBall", "0");
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("off.tvs"), TestScore()));
        CMusicView* music = gui.Music(doc);
        CObservingHost& host = *g_hosts.back();
        music->resize(700, 260);
        gui.Settle();
        SelectFirstBar(gui, music);
        music->ScrollTo(CPoint{0, 100000});
        const CPoint scrolled = music->ScrollPosition();
        ClickPlayerButton(gui, gui.Child(doc), ID_PLAY);
        QTRY_VERIFY_WITH_TIMEOUT(!music->IsPlaying(), 10000);
        QVERIFY(host.posts.load() >= 1);
        QVERIFY(host.shown.empty());
        QVERIFY(host.scrolls.empty());
        QCOMPARE(music->ScrollPosition().y, scrolled.y);
    }

    // The program's own devices: the system's MIDI ports, then the built-in synthesizer, chosen first
    // because it answers the volume controller, then the speaker. A synthesizer that cannot start shows
    // its error and leaves the player idle with Play still offered. The speaker plays when there is an
    // audio output; without one it says so in the same way and the player stays idle.
    void SystemDevicesAndAFailingSynthesizer()
    {
        SetPlayerFactory(&CLivePlayerPort::CreateLive);
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("live.tvs"), TestScore()));
        CMusicView* music = gui.Music(doc);
        CChildFrame* child = gui.Child(doc);
        QComboBox* box = child->PlayerBar()->DeviceBox();
        const int count = box->count();
        QVERIFY(count >= 2);
        QCOMPARE(box->itemText(count - 2), QString::fromLatin1(BUILTIN_SYNTH_NAME));
        QCOMPARE(box->itemText(count - 1), QStringLiteral("PC Speaker"));
        QCOMPARE(box->currentIndex(), count - 2);

        CMidiOut& midi = CMidiOut::Instance();
        midi.SetSoundFontPath(gui.Scratch(QStringLiteral("missing.sf2")).toStdString());
        gui.messages.Clear();
        ClickPlayerButton(gui, child, ID_PLAY);
        midi.SetSoundFontPath(DEFAULT_SOUNDFONT_PATH);
        QVERIFY(!music->IsPlaying());
        QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
        QCOMPARE(gui.messages.Messages()[0].caption, std::string(MIDI_OUTPUT_ERROR_CAPTION));
        const std::string& text = gui.messages.Messages()[0].text;
        QVERIFY(text.rfind("The built-in synthesizer could not load its sound font", 0) == 0);
        gui.Frame().UpdateCommandUI();
        QVERIFY(gui.Frame().Action(ID_PLAY)->isEnabled());
        child->UpdatePlayerBar();
        QVERIFY(child->PlayerBar()->Button(ID_PLAY)->isEnabled());

        box->setCurrentIndex(count - 1);
        emit box->activated(count - 1);
        gui.Settle();
        const bool audio = CToneGenerator::Shared().Open();
        CToneGenerator::Shared().Close();
        ClickPlayerButton(gui, child, ID_PLAY);
        if (!audio) {
            QVERIFY(!music->IsPlaying());
            QCOMPARE(gui.messages.Messages().size(), std::size_t{2});
            QCOMPARE(gui.messages.Messages()[1].caption, std::string(MIDI_OUTPUT_ERROR_CAPTION));
            QVERIFY(gui.messages.Messages()[1].text.rfind(SPEAKER_NO_AUDIO_TEXT, 0) == 0);
            QVERIFY(!CToneGenerator::Shared().IsConnected());
            return;
        }
        QVERIFY(music->IsPlaying());
        QTest::qWait(100);
        ClickPlayerButton(gui, child, ID_STOP);
        QVERIFY(!music->IsPlaying());
        QVERIFY(music->PlaybackValues().playPosition > 0);
        QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
    }

private:
    std::unique_ptr<CRecordingOutput> m_output;
    std::unique_ptr<CMmPlayerTimer> m_timer;
};

TLV_GUI_TEST(PlayerGuiTest)
#include "player_gui_test.moc"
