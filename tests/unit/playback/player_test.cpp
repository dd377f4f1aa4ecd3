/*
 * Exercises the player from its commands down to the messages and tones it sends. Most tests use a
 * hand-driven timer and a recording output: firing the timer sends the list and posts reports to
 * the mailbox, and draining the mailbox hands them to the player through a listener, which is
 * where a finished play stops or starts over. A test must therefore both fire and drain to see a
 * play through to its end. The last test repeats the essentials on the real timer thread; others
 * check volumes, device choice, pointer geometry and the mailbox alone.
 */
#include "playback/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi_out.h"
#include "playback/command_ids.h"
#include "playback/mm_player_timer.h"
#include "playback/output_devices.h"
#include "playback/play_schedule.h"
#include "playback/player_listener.h"
#include "playback/player_mailbox.h"
#include "playback/player_output.h"
#include "playback/player_timer.h"
#include "playback/pointer_geometry.h"
#include "playback/pointer_painter.h"
#include "unit/playback/playback_test_support.h"

namespace {

// Writes a short MIDI message in sending order, lowest byte first: 0x007F07B0 becomes "B0 07 7F".
// The top byte is left out.
std::string Bytes(std::uint32_t message)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", message & 0xFF, (message >> 8) & 0xFF, (message >> 16) & 0xFF);
    return text;
}

// A timer driven by the test: Fire runs the earliest pending callback on the test's thread and
// moves the clock to its due time. One play is one chain, so a kill cancels everything pending.
class CManualTimer : public CPlayerTimer {
public:
    // Begin and end are counted against each other, so a test can check for 0 after a stop to see
    // that the timer period was given back.
    std::uint32_t BeginPeriod(std::uint32_t periodMs) override
    {
        periods.push_back(periodMs);
        ++activePeriods;
        return MMTIMER_NOERROR;
    }
    std::uint32_t EndPeriod(std::uint32_t) override
    {
        --activePeriods;
        return MMTIMER_NOERROR;
    }
    std::uint32_t SetEvent(std::uint32_t delayMs, MmTimerCallback callback, void* user) override
    {
        if (refuse) {
            return 0;
        }
        // The id is raised before use and so starts at 1, which keeps 0 free to mean that no event
        // was made. Entries stay in the order they were armed, and Fire takes the front one.
        m_pending.push_back(CPending{++m_lastId, now + delayMs, delayMs, callback, user});
        return m_lastId;
    }
    // The id is ignored and everything pending goes. The result tells whether there was anything
    // to cancel.
    std::uint32_t KillEvent(std::uint32_t) override
    {
        ++kills;
        const bool any = !m_pending.empty();
        m_pending.clear();
        return any ? MMTIMER_NOERROR : MMTIMER_NOCANDO;
    }

    bool Fire()
    {
        if (m_pending.empty()) {
            return false;
        }
        // Copied and removed before it runs, because the callback may arm the next event or kill
        // them all, and either changes the vector.
        const CPending due = m_pending.front();
        m_pending.erase(m_pending.begin());
        // The clock moves before the callback, so what the callback sends is recorded at its due
        // time and the next delay counts from there.
        now = due.due;
        due.callback(due.id, due.user);
        return true;
    }
    // Runs until the callbacks arm nothing more. This also returns during continuous play, since
    // the restart comes from draining the mailbox and not from a callback.
    int FireAll()
    {
        int fired = 0;
        while (Fire()) {
            ++fired;
        }
        return fired;
    }
    std::size_t PendingCount() const { return m_pending.size(); }
    std::uint32_t PendingDelay() const { return m_pending.empty() ? 0 : m_pending.front().delay; }

    std::uint32_t now = 0;
    int kills = 0;
    int activePeriods = 0;
    bool refuse = false;
    std::vector<std::uint32_t> periods;

private:
    struct CPending {
        std::uint32_t id;
        std::uint32_t due;
        std::uint32_t delay;
        MmTimerCallback callback;
        void* user;
    };
    std::vector<CPending> m_pending;
    std::uint32_t m_lastId = 0;
};

// Records everything the player sends, with the time of the clock it is given; safe to use from the
// timer thread and the test's thread at once.
class CRecordingOutput : public CPlayerOutput {
public:
    struct CRecord {
        std::uint32_t time;
        std::string what;
    };

    explicit CRecordingOutput(const std::uint32_t* clock = nullptr) : m_clock(clock) {}

    std::uint32_t GetNumDevs() override { return static_cast<std::uint32_t>(devices.size()); }
    std::uint32_t GetDevCaps(std::uint32_t id, std::string& name, std::uint32_t& support) override
    {
        // An empty name stands for a device whose capabilities cannot be read; it fails in the
        // same way as an id out of range.
        if (id >= devices.size() || devices[id].first.empty()) {
            return 2;
        }
        name = devices[id].first;
        support = devices[id].second;
        return 0;
    }
    std::uint32_t OpenMidi(std::uint32_t deviceId) override
    {
        // The attempt is recorded even when openResult refuses it, so a test can see which device
        // was tried.
        Record("open " + std::to_string(deviceId));
        if (openResult == 0) {
            m_open = true;
        }
        return openResult;
    }
    std::uint32_t CloseMidi() override
    {
        // A close is recorded just when a device was open, so closing twice leaves a single
        // record.
        if (m_open) {
            Record("close");
        }
        m_open = false;
        return closeResult;
    }
    bool IsMidiOpen() const override { return m_open; }
    std::uint32_t SendMidi(std::uint32_t message) override
    {
        // The words "send" and "timer" tell the two sending paths apart: the introduction and the
        // stop use this one, the list itself goes out through SendMidiFromTimer.
        Record("send " + Bytes(message));
        return 0;
    }
    void SendMidiFromTimer(std::uint32_t message) override { Record("timer " + Bytes(message)); }
    std::uint8_t StartTone(std::uint32_t frequency) override
    {
        Record("tone " + std::to_string(frequency));
        // A recognisable value that should come back to StopTone; 0x30 appears in the records as
        // "tone off 48".
        return 0x30;
    }
    void StopTone(std::uint8_t saved) override { Record("tone off " + std::to_string(saved)); }

    std::vector<CRecord> Records() const
    {
        // Returns a copy made under the lock, so the caller can walk through it while the timer
        // thread goes on recording.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }
    std::vector<std::string> What() const
    {
        std::vector<std::string> what;
        // Takes its copy through Records and does not lock here: the mutex is not recursive, and
        // holding it during that call would deadlock.
        for (const CRecord& record : Records()) {
            what.push_back(record.what);
        }
        return what;
    }
    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records.size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }

    std::vector<std::pair<std::string, std::uint32_t>> devices;
    std::uint32_t openResult = 0;
    std::uint32_t closeResult = 0;

private:
    void Record(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without a clock the time is 0, which suits the tests that compare the order of records
        // and not their times.
        m_records.push_back(CRecord{m_clock != nullptr ? *m_clock : 0, what});
    }

    const std::uint32_t* m_clock;
    mutable std::mutex m_mutex;
    std::vector<CRecord> m_records;
    bool m_open = false;
};

// The view's side: hands every report to the player as the music view does.
class CForwardingListener : public CPlayerListener {
public:
    explicit CForwardingListener(CPlayer& player) : m_player(player) {}
    void OnProgress(std::size_t index) override
    {
        // Noted before the player handles it, so the list shows what was delivered whatever the
        // player then does.
        progress.push_back(index);
        m_player.HandleProgress(index);
    }
    void OnEnd() override
    {
        ++ends;
        m_player.HandleEnd();
    }

    std::vector<std::size_t> progress;
    int ends = 0;

private:
    CPlayer& m_player;
};

class CRecordingPainter : public CPointerPainter {
public:
    void FollowTo(const CRect& rect) override { calls.push_back("follow " + Text(rect)); }
    void ErasePointer(const CRect& rect) override { calls.push_back("erase " + Text(rect)); }
    void DrawPointer(const CRect& rect) override { calls.push_back("draw " + Text(rect)); }

    static std::string Text(const CRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    std::vector<std::string> calls;
};

// The stop messages as they appear in the records; they carry "send" because the player sends them
// directly, not from a timer callback.
std::vector<std::string> StopSends(const CInstrumentMappings& instruments)
{
    std::vector<std::string> sends;
    for (const std::uint32_t message : StopMessages(instruments)) {
        sends.push_back("send " + Bytes(message));
    }
    return sends;
}

// What Play sends after opening the device, with the default instruments and volumes. Channel 0 is
// the chanter, 1 the bass and 2 the tenor. In decimal, 47 is program 71, notes 21 and 2D are 33
// and 45, and volumes 7F, 26 and 4D are 127, 38 and 77.
const std::vector<std::string> kIntroduction = {
    "send C0 47 00",                                    // chanter instrument
    "send C2 47 00", "send C1 47 00",                   // drone instrument, tenor then bass
    "send B0 07 7F", "send B1 07 26", "send B2 07 4D",  // chanter, bass, tenor volumes
    "send 91 21 7F", "send 92 2D 7F",                   // bass and tenor drones on
};

// A laid-out score, its lists, and a player on the hand-driven timer with one MIDI device.
class PlayerTest : public ::testing::Test {
protected:
    // The player is constructed on the score's lists while they are still empty. It refers to them
    // and does not copy them, so the Build in the body, and any later one, is what it plays.
    explicit PlayerTest(const std::string& staff = "& 2_4 LA_4 B_4 ! C_8 C_8 REST_4 !I")
        : m_score(ScoreText({}, {staff})),
          m_output(&m_timer.now),
          m_player(m_score.Performance(), m_score.Messages(), m_score.Values(), m_score.Settings().Instruments(),
                   m_output, m_timer, m_mailbox),
          m_listener(m_player)
    {
        m_timer.now = 0;
        m_player.SetMidiDeviceCount(1);
        m_player.SelectDevice(0);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(m_score.Build());
    }

    void UseSpeaker()
    {
        // With one MIDI device, entry 0 is that device and entry 1 the speaker. The choice just
        // asks for a build; the next line carries it out.
        EXPECT_EQ(m_player.SelectDevice(1), PrepareRequest::Speaker);
        EXPECT_TRUE(m_score.Build(true));
    }

    // Hands the waiting reports to the listener, and through it to the player, on the test's
    // thread; returns how many there were.
    std::size_t Drain() { return m_mailbox.Drain(m_listener); }

    // The messages of the list as the timer should send them from index on, each at its time.
    std::vector<CRecordingOutput::CRecord> ListFrom(std::size_t index, std::uint32_t start) const
    {
        std::vector<CRecordingOutput::CRecord> expected;
        std::uint32_t time = start;
        for (std::size_t i = index; i < m_score.Messages().GetSize(); ++i) {
            expected.push_back({time, "timer " + Bytes(m_score.Messages()[i].message)});
            // A message's wait comes after it, so it delays the messages that follow and not
            // itself: waits of 0 and 50 put three messages at start, start and start + 50.
            time += m_score.Messages()[i].wait;
        }
        return expected;
    }

    // The order of these members matters: the output points at the timer's clock, the player
    // refers to the four members before it, and the listener to the player.
    CPlaybackScore m_score;
    CManualTimer m_timer;
    CRecordingOutput m_output;
    CPlayerMailbox m_mailbox;
    CPlayer m_player;
    CForwardingListener m_listener;
};

void ExpectRecords(const std::vector<CRecordingOutput::CRecord>& actual,
                   const std::vector<CRecordingOutput::CRecord>& expected)
{
    // Stops this helper when the counts differ, so the loop cannot read past the shorter list; the
    // calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].what, expected[i].what) << "record " << i;
        EXPECT_EQ(actual[i].time, expected[i].time) << "record " << i << " " << actual[i].what;
    }
}

TEST_F(PlayerTest, MidiPlayIsIntroductionThenTheListOnTheTimerThenTheStopAtItsEnd)
{
    ASSERT_TRUE(m_player.IsCommandEnabled(ID_MUSIC_PLAY));
    m_player.Play();
    ASSERT_TRUE(m_player.IsPlaying());
    EXPECT_FALSE(m_player.IsCommandEnabled(ID_MUSIC_PLAY));
    EXPECT_FALSE(m_player.IsCommandEnabled(ID_MUSIC_REWIND));
    EXPECT_FALSE(m_player.IsCommandEnabled(ID_MIDI_DEVICE_LIST));
    EXPECT_TRUE(m_player.IsCommandEnabled(ID_MUSIC_STOP));
    EXPECT_TRUE(m_player.IsCommandOn(ID_MUSIC_PLAY));
    EXPECT_FALSE(m_player.IsCommandOn(ID_MUSIC_STOP));

    // Everything here has gone out during Play itself, before any timer callback has run.
    std::vector<std::string> expected = {"open 0"};
    expected.insert(expected.end(), kIntroduction.begin(), kIntroduction.end());
    EXPECT_EQ(m_output.What(), expected);
    // The chanter waits for the drone introduction and the first timer.
    EXPECT_EQ(m_timer.PendingDelay(), 1000u + FIRST_TIMER_DELAY);
    EXPECT_EQ(m_timer.periods, std::vector<std::uint32_t>{m_score.Values().timerPeriod});

    m_output.Clear();
    m_timer.FireAll();
    // The clock began at 0, so the first list message is due at 1000 ms of introduction plus the
    // 20 ms first timer delay.
    ExpectRecords(m_output.Records(), ListFrom(0, 1020));
    // The last callback has posted the end, but the player goes on counting as playing until that
    // report is drained. Its position is already back at 0.
    EXPECT_TRUE(m_player.IsPlaying());
    EXPECT_EQ(m_player.PlayPosition(), 0u);

    // One progress for each message that waits, then the end, which stops the play.
    Drain();
    std::vector<std::size_t> waiting;
    for (std::size_t i = 0; i < m_score.Messages().GetSize(); ++i) {
        // A message with no wait goes out together with the next one and gets no report of its
        // own.
        if (m_score.Messages()[i].wait != 0) {
            waiting.push_back(i);
        }
    }
    EXPECT_EQ(m_listener.progress, waiting);
    EXPECT_EQ(m_listener.ends, 1);
    EXPECT_FALSE(m_player.IsPlaying());
    expected = StopSends(m_score.Settings().Instruments());
    expected.push_back("close");
    const std::vector<std::string> all = m_output.What();
    // The list's own records come first, so just the tail of the same length is compared.
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(expected.size()), all.end()), expected);
    EXPECT_EQ(m_timer.activePeriods, 0);
    EXPECT_EQ(m_timer.PendingCount(), 0u);
}

TEST_F(PlayerTest, TheRenderedScheduleIsWhatALivePlaySends)
{
    m_player.Play();
    m_timer.FireAll();
    Drain();
    std::vector<CRecordingOutput::CRecord> live;
    for (const CRecordingOutput::CRecord& record : m_output.Records()) {
        // The schedule holds messages alone, so opening and closing are left out, and the word
        // before the first space is cut off: "timer B0 07 7F" becomes "B0 07 7F".
        if (record.what != "open 0" && record.what != "close") {
            live.push_back({record.time, record.what.substr(record.what.find(' ') + 1)});
        }
    }
    std::vector<CRecordingOutput::CRecord> offline;
    for (const CTimedShortMsg& timed :
         MidiPlaySchedule(m_score.Messages(), m_score.Settings().Instruments(), m_player.Volumes())) {
        // The times must agree as well as the bytes. The live stop is sent while draining, which
        // does not move the clock, so it carries the time of the last callback.
        offline.push_back({timed.timeMs, Bytes(timed.message)});
    }
    ExpectRecords(live, offline);
}

TEST_F(PlayerTest, StopKeepsThePlaceAndRewindGoesBackToTheStart)
{
    m_player.Play();
    m_timer.Fire();
    m_timer.Fire();
    // Read from the player and not assumed to be 2, since one callback can send several messages.
    const std::size_t position = m_player.PlayPosition();
    ASSERT_GT(position, 0u);
    ASSERT_LT(position, m_score.Messages().GetSize());
    m_output.Clear();

    m_player.Stop();
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_EQ(m_timer.PendingCount(), 0u);
    EXPECT_EQ(m_timer.activePeriods, 0);
    std::vector<std::string> expected = StopSends(m_score.Settings().Instruments());
    expected.push_back("close");
    EXPECT_EQ(m_output.What(), expected);
    EXPECT_EQ(m_player.PlayPosition(), position);
    // Reports of the stopped play are not delivered after it.
    EXPECT_EQ(Drain(), 0u);
    m_player.Stop();
    EXPECT_EQ(m_output.What(), expected) << "a second stop sends nothing";

    // Play goes on from the next message, after the drones' introduction again.
    m_output.Clear();
    // Set back to 0 so that the times can again be compared with a list starting at 1020.
    m_timer.now = 0;
    m_player.Play();
    m_timer.FireAll();
    std::vector<CRecordingOutput::CRecord> sent = m_output.Records();
    // Drops the open record and the eight messages of the introduction, which leaves what the
    // timer sent.
    sent.erase(sent.begin(), sent.begin() + 1 + static_cast<std::ptrdiff_t>(kIntroduction.size()));
    ExpectRecords(sent, ListFrom(position, 1020));
    // Delivers the end, which stops this play; the next Play needs an idle player.
    Drain();

    // Rewind is refused while playing, and starts over once stopped.
    m_player.Play();
    m_timer.Fire();
    m_player.Rewind();
    // The play has moved on by one callback, so a position other than 0 shows that the rewind had
    // no effect.
    EXPECT_NE(m_player.PlayPosition(), 0u);
    m_player.Stop();
    m_player.Rewind();
    EXPECT_EQ(m_player.PlayPosition(), 0u);
    m_output.Clear();
    m_timer.now = 0;
    m_player.Play();
    m_timer.FireAll();
    sent = m_output.Records();
    sent.erase(sent.begin(), sent.begin() + 1 + static_cast<std::ptrdiff_t>(kIntroduction.size()));
    ExpectRecords(sent, ListFrom(0, 1020));
}

TEST_F(PlayerTest, ContinuousStartsOverAtTheEndUntilStopped)
{
    // Starts a play as Play does, but lights its own command, so that the menu shows one of the
    // two.
    m_player.Continuous();
    EXPECT_TRUE(m_player.IsContinuous());
    EXPECT_TRUE(m_player.IsCommandOn(ID_MUSIC_CONTINUOUS));
    EXPECT_FALSE(m_player.IsCommandOn(ID_MUSIC_PLAY));
    for (int round = 0; round < 2; ++round) {
        m_output.Clear();
        m_timer.FireAll();
        // The end is handled here: the player stops, closes the device and at once begins again,
        // which leaves a new callback pending for the next round.
        Drain();
        // The drones were stopped with everything else and come back with the introduction.
        std::vector<std::string> expected = StopSends(m_score.Settings().Instruments());
        expected.push_back("close");
        expected.push_back("open 0");
        expected.insert(expected.end(), kIntroduction.begin(), kIntroduction.end());
        const std::vector<std::string> all = m_output.What();
        ASSERT_GE(all.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(expected.size()), all.end()),
                  expected);
        EXPECT_TRUE(m_player.IsPlaying());
        EXPECT_TRUE(m_player.IsContinuous());
        EXPECT_EQ(m_player.PlayPosition(), 0u);
    }
    m_player.Stop();
    EXPECT_FALSE(m_player.IsPlaying());
    // Stop also drops the continuous state, so a later Play would not inherit it.
    EXPECT_FALSE(m_player.IsContinuous());
    EXPECT_EQ(m_timer.PendingCount(), 0u);
    EXPECT_TRUE(m_player.IsCommandOn(ID_MUSIC_STOP));
}

TEST(PlayerVolumes, MenuEntriesAndSliders)
{
    struct CCase {
        int id;
        PlayerVoice voice;
        int position;
    };
    const CCase cases[] = {
        {ID_CHANTER_VOLUME_FIRST, PlayerVoice::Chanter, 127},
        {4502, PlayerVoice::Chanter, 114},
        {ID_CHANTER_VOLUME_LAST, PlayerVoice::Chanter, 0},
        {4517, PlayerVoice::Tenor, 63},
        {ID_TENOR_VOLUME_FIRST, PlayerVoice::Tenor, 127},
        {ID_BASS_VOLUME_FIRST, PlayerVoice::Bass, 127},
        {4532, PlayerVoice::Bass, 12},
        {ID_BASS_VOLUME_LAST, PlayerVoice::Bass, 0},
    };
    for (const CCase& c : cases) {
        // The position begins at -1, which no case expects, so a call that returned true without
        // filling it in would show.
        PlayerVoice voice = PlayerVoice::Chanter;
        int position = -1;
        ASSERT_TRUE(VolumeMenuEntry(c.id, voice, position)) << c.id;
        EXPECT_EQ(voice, c.voice) << c.id;
        EXPECT_EQ(position, c.position) << c.id;
    }
    PlayerVoice voice = PlayerVoice::Chanter;
    int position = 0;
    // Ids outside the three volume menus are refused, and the result tells the caller not to use
    // the outputs.
    EXPECT_FALSE(VolumeMenuEntry(4500, voice, position));
    EXPECT_FALSE(VolumeMenuEntry(4534, voice, position));
    ASSERT_TRUE(VolumeSliderVoice(ID_TENOR_SLIDER_MOVED, voice));
    EXPECT_EQ(voice, PlayerVoice::Tenor);
    ASSERT_TRUE(VolumeSliderVoice(ID_BASS_SLIDER_MOVED, voice));
    EXPECT_EQ(voice, PlayerVoice::Bass);
    ASSERT_TRUE(VolumeSliderVoice(ID_CHANTER_SLIDER_MOVED, voice));
    EXPECT_EQ(voice, PlayerVoice::Chanter);
    EXPECT_FALSE(VolumeSliderVoice(ID_MUSIC_PLAY, voice));
}

TEST_F(PlayerTest, VolumesAreStoredAndSentOnlyWhilePlayingOnMidi)
{
    // These defaults are the 7F, 4D and 26 that kIntroduction expects.
    EXPECT_EQ(m_player.GetVolume(PlayerVoice::Chanter), 127);
    EXPECT_EQ(m_player.GetVolume(PlayerVoice::Tenor), 77);
    EXPECT_EQ(m_player.GetVolume(PlayerVoice::Bass), 38);

    m_player.SetVolume(PlayerVoice::Bass, 50);
    // Nothing is playing, so the volume is stored and no message goes out.
    EXPECT_TRUE(m_output.What().empty());
    m_player.Play();
    // Record 0 is the open and the introduction follows, so its fifth message, the bass volume, is
    // record 5. The new 50 appears as 32 in hexadecimal.
    EXPECT_EQ(m_output.What()[5], "send B1 07 32") << "the stored bass volume goes out with the introduction";

    m_output.Clear();
    PlayerVoice voice = PlayerVoice::Chanter;
    int position = 0;
    ASSERT_TRUE(VolumeMenuEntry(4517, voice, position));
    m_player.SetVolume(voice, position);
    // A volume above the MIDI range is limited: 300 goes out as 127, or 7F.
    m_player.SetVolume(PlayerVoice::Chanter, 300);
    EXPECT_EQ(m_output.What(), (std::vector<std::string>{"send B2 07 3F", "send B0 07 7F"}));
    EXPECT_EQ(m_player.GetVolume(PlayerVoice::Tenor), 63);
    m_player.Stop();

    UseSpeaker();
    m_player.Play();
    m_output.Clear();
    // The speaker has no channel volumes, so the value is kept for a later MIDI play and nothing
    // is sent.
    m_player.SetVolume(PlayerVoice::Tenor, 10);
    EXPECT_TRUE(m_output.What().empty());
    EXPECT_EQ(m_player.GetVolume(PlayerVoice::Tenor), 10);
}

TEST_F(PlayerTest, ADeviceThatCannotBeOpenedLeavesThePlayerIdle)
{
    m_output.openResult = 4;
    // Continuous is used so that the test also covers its flag, which must not stay set after a
    // failed open.
    m_player.Continuous();
    // The refused open is the whole record: neither the introduction nor a close follows it.
    EXPECT_EQ(m_output.What(), std::vector<std::string>{"open 0"});
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_FALSE(m_player.IsContinuous());
    EXPECT_EQ(m_timer.PendingCount(), 0u);
    EXPECT_EQ(m_timer.activePeriods, 0);
    // The selection is applied again, so the next Play tries the same device.
    EXPECT_EQ(m_player.GetMidiDeviceId(), 0u);
    m_output.openResult = 0;
    m_player.Play();
    EXPECT_TRUE(m_player.IsPlaying());
}

TEST_F(PlayerTest, TheSpeakerPlaysTheEventsAsTones)
{
    UseSpeaker();
    // Changed after the build, which would otherwise overwrite it.
    m_score.Performance()[2].duration = 2;  // shorter than the timer can wait
    m_player.Play();
    m_timer.FireAll();
    std::vector<CRecordingOutput::CRecord> expected;
    // The speaker has no drone introduction, so the first tone sounds at 0, from within Play.
    std::uint32_t time = 0;
    for (std::size_t i = 0; i < m_score.Performance().GetSize(); ++i) {
        // Each later tone is preceded by the end of the one before, both at the same moment.
        if (i > 0) {
            expected.push_back({time, "tone off 48"});
        }
        expected.push_back({time, "tone " + std::to_string(m_score.Performance()[i].pitch)});
        // An event shorter than the timer period is held for one whole period, which also delays
        // everything after it.
        time += std::max(m_score.Performance()[i].duration, m_score.Values().timerPeriod);
    }
    expected.push_back({time, "tone off 48"});
    ExpectRecords(m_output.Records(), expected);
    // The staff ends in a rest, which the speaker plays as a tone at the rest pitch, so it is
    // started and stopped like a note.
    EXPECT_EQ(m_score.Performance().Events().back().pitch, SPEAKER_REST_PITCH);

    Drain();
    // One report for each of the five events, the rest included.
    EXPECT_EQ(m_listener.progress, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_listener.ends, 1);
    EXPECT_FALSE(m_player.IsPlaying());

    // Stopped during its last tone, the play is over: Play reports the end at once.
    m_player.Play();
    // Counts from 1 because Play has already sounded event 0: four callbacks bring the fifth and
    // last tone, and its end is still pending.
    for (std::size_t i = 1; i < m_score.Performance().GetSize(); ++i) {
        m_timer.Fire();
    }
    m_player.Stop();
    EXPECT_EQ(m_output.What().back(), "tone off 48");
    m_player.Continuous();
    Drain();
    EXPECT_TRUE(m_player.IsPlaying());
    // The restart has sounded event 0 and points at the next one, hence 1 and not 0.
    EXPECT_EQ(m_player.PlayPosition(), 1u) << "continuous play started over";
    m_player.Stop();
}

TEST(PlayerDevices, TheListEndsWithTheSpeakerAndChoosesALastDeviceWithVolume)
{
    CRecordingOutput output;
    COutputDeviceList list = ListOutputDevices(output);
    EXPECT_EQ(list.entries, std::vector<std::string>{PC_SPEAKER_ENTRY});
    EXPECT_EQ(list.initialSelection, 0);

    // The second device cannot give its capabilities but keeps an empty entry, so that an entry's
    // index stays equal to its device id. The last device offering volume is at 2; Port B comes
    // later but lacks it.
    output.devices = {{"Port A", MIDICAPS_VOLUME}, {"", 0}, {"Synth", MIDICAPS_VOLUME}, {"Port B", 0}};
    list = ListOutputDevices(output);
    EXPECT_EQ(list.entries, (std::vector<std::string>{"Port A", "", "Synth", "Port B", PC_SPEAKER_ENTRY}));
    EXPECT_EQ(list.midiDeviceCount, 4u);
    EXPECT_EQ(list.initialSelection, 2);

    output.devices = {{"Port A", 0}, {"Port B", 0}};
    // With no device offering volume the first entry is chosen.
    EXPECT_EQ(ListOutputDevices(output).initialSelection, 0);
}

TEST(PlayerDevices, SelectionChoosesTheOutputAndAsksForTheRightBuild)
{
    CPlaybackScore score(ScoreText({}, {"& 2_4 LA_4 !I"}));
    CRecordingOutput output;
    CManualTimer timer;
    CPlayerMailbox mailbox;
    CPlayer player(score.Performance(), score.Messages(), score.Values(), score.Settings().Instruments(), output, timer,
                   mailbox);

    // Without MIDI devices the one entry is the speaker.
    player.SetMidiDeviceCount(0);
    EXPECT_EQ(player.SelectDevice(0), PrepareRequest::Speaker);
    EXPECT_TRUE(player.OutputIsSpeaker());
    ASSERT_TRUE(score.Build(true));
    EXPECT_EQ(player.SelectDevice(0), PrepareRequest::None) << "already the speaker, with a performance";
    // -1 means that nothing is selected and changes nothing.
    EXPECT_EQ(player.SelectDevice(-1), PrepareRequest::None);

    player.SetMidiDeviceCount(2);
    // Entries 0 and 1 are now MIDI devices and 2 is the speaker. Going from speaker to MIDI needs
    // the message list, so a build is asked for.
    EXPECT_EQ(player.SelectDevice(1), PrepareRequest::Midi);
    EXPECT_FALSE(player.OutputIsSpeaker());
    EXPECT_EQ(player.GetMidiDeviceId(), 1u);
    ASSERT_TRUE(score.Build(false));
    // Another MIDI device needs no new build; it is opened only when playing starts.
    EXPECT_EQ(player.SelectDevice(0), PrepareRequest::None);
    EXPECT_EQ(player.GetMidiDeviceId(), 0u);
    EXPECT_TRUE(output.What().empty());

    // Changing device while playing ends the play and closes the device first.
    player.Play();
    // Entry 2 is the speaker, one past the two devices.
    player.SelectDevice(2);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(output.What().back(), "close");
    EXPECT_TRUE(player.OutputIsSpeaker());

    // A device that refuses to close keeps the output as it is.
    EXPECT_EQ(player.SelectDevice(1), PrepareRequest::Midi);
    output.closeResult = 5;
    // No play is running here, yet the device is still asked to close before the switch, and its
    // refusal cancels the change.
    EXPECT_EQ(player.SelectDevice(2), PrepareRequest::None);
    EXPECT_FALSE(player.OutputIsSpeaker());
}

TEST_F(PlayerTest, ThePointerFollowsTheSoundingSymbol)
{
    CRecordingPainter painter;
    m_player.SetPointerPainter(&painter);
    m_player.Play();
    m_timer.Fire();
    m_timer.Fire();
    Drain();
    // Each of the two callbacks ended at a message that waits, and so gave one report.
    ASSERT_EQ(m_listener.progress.size(), 2u);
    // A report carries the index of a list message, and that message leads back to the symbol it
    // came from.
    CMusicSymbol* first = m_score.Messages()[m_listener.progress[0]].symbol;
    CMusicSymbol* second = m_score.Messages()[m_listener.progress[1]].symbol;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(m_player.PointerSymbol(), second);
    const std::string firstPointer = CRecordingPainter::Text(PointerRect(*first, DEFAULT_POINTER_SIZE));
    const std::string secondPointer = CRecordingPainter::Text(PointerRect(*second, DEFAULT_POINTER_SIZE));
    // Each report keeps the next symbol in view, then moves the pointer.
    ASSERT_EQ(painter.calls.size(), 5u);
    // The first report scrolls to the second symbol while the pointer is drawn at the first. There
    // is nothing to erase yet, so it makes two calls and the second report three.
    EXPECT_EQ(painter.calls[0], "follow " + CRecordingPainter::Text(FollowRect(*second)));
    EXPECT_EQ(painter.calls[1], "draw " + firstPointer);
    EXPECT_EQ(painter.calls[2].substr(0, 7), "follow ");
    EXPECT_EQ(painter.calls[3], "erase " + firstPointer);
    EXPECT_EQ(painter.calls[4], "draw " + secondPointer);

    painter.calls.clear();
    m_player.Stop();
    // Stopping removes the pointer from the screen and forgets its symbol.
    EXPECT_EQ(painter.calls, std::vector<std::string>{"erase " + secondPointer});
    EXPECT_EQ(m_player.PointerSymbol(), nullptr);

    // With the pointer off nothing is drawn and nothing is followed.
    painter.calls.clear();
    // The painter stays connected, so an empty call list shows that the player itself holds back.
    m_player.SetMovingPointer(false, DEFAULT_POINTER_SIZE);
    m_player.Rewind();
    m_player.Play();
    m_timer.FireAll();
    Drain();
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_EQ(m_player.FollowedSymbol(), nullptr);
}

TEST(PointerGeometry, CircleAboveTheStaffAndTheRectangleToFollow)
{
    CPlaybackScore score(ScoreText({"FontSizes,(100,100,200,80,250)"}, {"& 2_4 LA_4 B_4 !I"}));
    const std::vector<CMusicSymbol*> symbols = score.Symbols();
    const auto note =
        std::find_if(symbols.begin(), symbols.end(), [](const CMusicSymbol* s) { return s->GetName() == "B_4"; });
    ASSERT_NE(note, symbols.end());
    const CMusicSymbol& symbol = **note;
    ASSERT_NE(symbol.GetStaff(), nullptr);
    const int staffTop = symbol.GetStaff()->GetY();
    const int size = symbol.GetSize();
    // The third font size, 200, is the zoom: 130 * 200 / 100 = 260.
    ASSERT_EQ(size, 260) << "zoom 200 doubles the staff size";

    // r = 260 * (7 / 2) / 130 = 6.
    EXPECT_EQ(PointerRadius(size, 7), 6);
    const CRect pointer = PointerRect(symbol, 7);
    // The rectangle reaches one less than the radius to each side: with 6 it is 10 wide, and 10
    // high starting one below the staff top.
    EXPECT_EQ(pointer.left, symbol.GetAnchorX() - 5);
    EXPECT_EQ(pointer.right, symbol.GetAnchorX() + 5);
    EXPECT_EQ(pointer.top, staffTop + 1);
    EXPECT_EQ(pointer.bottom, staffTop + 11);
    // The size is halved in whole numbers first, so 1 gives 0 and no circle, while 20 gives 130 *
    // 10 / 130 = 10.
    EXPECT_EQ(PointerRadius(130, 1), 0);
    EXPECT_EQ(PointerRadius(130, 20), 10);

    const CRect follow = FollowRect(symbol);
    EXPECT_EQ(follow.left, symbol.GetX());
    EXPECT_EQ(follow.right, symbol.GetX() + symbol.GetWidth());
    // The height runs between the staff top and the symbol's Y plus its height; min and max keep
    // the rectangle upright whichever of the two is higher.
    EXPECT_EQ(follow.top, std::min(staffTop, symbol.GetY() + symbol.GetHeight()));
    EXPECT_EQ(follow.bottom, std::max(staffTop, symbol.GetY() + symbol.GetHeight()));
}

TEST(PointerGeometry, FollowingScrollsByTheLeastAmount)
{
    struct CCase {
        CRect target;
        CPoint scroll;
        bool horizontal;
        bool vertical;
        CPoint expected;
    };
    // The view is 100 by 50. A target ending at 170 needs a scroll of 170 - 100 = 70; one ending
    // at 520 would need 420 and is held at 400. A target 140 wide cannot fit, so its left edge is
    // chosen.
    const CSize client{100, 50};
    const CSize scrollMax{400, 300};
    const CCase cases[] = {
        {{10, 10, 20, 20}, {0, 0}, true, true, {0, 0}},       // inside: no move
        {{150, 10, 170, 20}, {0, 0}, true, true, {70, 0}},    // right edge brought in
        {{30, 10, 40, 20}, {50, 0}, true, true, {30, 0}},     // left edge brought in
        {{10, 80, 20, 120}, {0, 0}, true, true, {0, 70}},     // bottom edge brought in
        {{10, 5, 20, 20}, {0, 30}, true, true, {0, 5}},       // top edge brought in
        {{10, 5, 150, 20}, {50, 0}, true, true, {10, 0}},     // wider than the view: its left edge
        {{480, 10, 520, 20}, {0, 0}, true, true, {400, 0}},   // held at the end of the range
        {{150, 80, 170, 120}, {0, 0}, false, true, {0, 70}},  // no horizontal bar
        {{150, 80, 170, 120}, {0, 0}, true, false, {70, 0}},  // no vertical bar
    };
    for (const CCase& c : cases) {
        const CPoint got = FollowScrollPosition(c.target, c.scroll, client, scrollMax, c.horizontal, c.vertical);
        EXPECT_EQ(got.x, c.expected.x) << CRecordingPainter::Text(c.target);
        EXPECT_EQ(got.y, c.expected.y) << CRecordingPainter::Text(c.target);
    }
}

TEST(PlayerMailbox, ReportsArriveInOrderAndAnEndIsNeverLost)
{
    struct CRecorder : CPlayerListener {
        void OnProgress(std::size_t index) override { got.push_back(std::to_string(index)); }
        void OnEnd() override { got.push_back("end"); }
        std::vector<std::string> got;
    };
    // Static so that the lambda can reach it without a capture, which lets it convert to a plain
    // function pointer; it is reset below because it keeps its value when the test is repeated in
    // one process.
    static int wakes = 0;
    wakes = 0;
    // Room for four progress reports: of the six posted the first four are kept and the last two
    // dropped, while the end still gets in.
    CPlayerMailbox mailbox(4);
    mailbox.SetWake([](void*) { ++wakes; }, nullptr);
    for (std::size_t i = 0; i < 6; ++i) {
        mailbox.PostProgress(i);
    }
    mailbox.PostEnd();
    EXPECT_EQ(wakes, 1) << "one wake for the burst";
    EXPECT_TRUE(mailbox.WaitForMail(std::chrono::milliseconds(0)));
    CRecorder recorder;
    EXPECT_EQ(mailbox.Drain(recorder), 5u);
    EXPECT_EQ(recorder.got, (std::vector<std::string>{"0", "1", "2", "3", "end"}));
    EXPECT_EQ(mailbox.DroppedCount(), 2u);
    EXPECT_FALSE(mailbox.HasMail());

    mailbox.PostProgress(7);
    // Draining emptied the mailbox, so the next report wakes the reader again.
    EXPECT_EQ(wakes, 2);
    mailbox.PostEnd();
    // Throws away progress and end alike, so a reader finds nothing left of a play that was
    // stopped.
    mailbox.DiscardPending();
    EXPECT_FALSE(mailbox.WaitForMail(std::chrono::milliseconds(1)));
    recorder.got.clear();
    EXPECT_EQ(mailbox.Drain(recorder), 0u);

    // A report posted from another thread wakes a waiting reader.
    std::thread poster([&mailbox] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mailbox.PostProgress(9);
    });
    // The wait ends as soon as the report arrives; the five seconds are a limit for a failing run.
    EXPECT_TRUE(mailbox.WaitForMail(std::chrono::seconds(5)));
    // The thread uses the mailbox by reference, so it must have finished before the mailbox goes
    // out of scope.
    poster.join();
    mailbox.Drain(recorder);
    EXPECT_EQ(recorder.got, std::vector<std::string>{"9"});
}

// On the real timer thread: a stop at any moment leaves nothing running, and nothing is sent or
// armed once Stop has returned.
TEST(PlayerOnTheTimerThread, StopAtAnyMomentIsFinal)
{
    CPlaybackScore score(ScoreText({"TuneTempo,400", "InstrumentMappings,(71,71,45,33,0,60,70)"},
                                   {"& 2_4 LA_16 B_16 C_16 D_16 LA_16 B_16 C_16 D_16 ! LA_16 B_16 C_16 D_16 !I"}));
    score.m_timeCaps = CTimeCaps{1, 1000000};
    CMmTimer mmTimer;
    CMmPlayerTimer timer(mmTimer);
    // No clock is given: times on a real timer vary from run to run, so order and content are
    // compared.
    CRecordingOutput output;
    CPlayerMailbox mailbox;
    // Held by pointer so that the test can destroy the player in the middle of a play at the end.
    auto player = std::make_unique<CPlayer>(score.Performance(), score.Messages(), score.Values(),
                                            score.Settings().Instruments(), output, timer, mailbox);
    player->SetMidiDeviceCount(1);
    player->SelectDevice(0);
    ASSERT_TRUE(score.Build());
    ASSERT_GT(score.Messages().GetSize(), 20u);
    CForwardingListener listener(*player);

    // The pause below, round % 7 * 9, runs through 0, 9, 18 and so on to 54 ms, so stops fall both
    // around the 20 ms first delay and well into the list.
    for (int round = 0; round < 20; ++round) {
        output.Clear();
        player->Rewind();
        player->Play();
        ASSERT_TRUE(player->IsPlaying());
        // Stop at a different point of the list each round, sometimes right at the start.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 7 * 9));
        player->Stop();
        const std::vector<std::string> stopped = output.What();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // 30 ms later the records must be unchanged; a callback that outlived Stop would have
        // added one.
        EXPECT_EQ(output.What(), stopped) << "round " << round;
        EXPECT_EQ(mmTimer.PendingCount(), 0) << "round " << round;
        // The least a round can hold, even when stopped before any list message: the open, the
        // introduction, the stop messages and the close.
        ASSERT_GE(stopped.size(), 1u + kIntroduction.size() + STOP_MESSAGE_COUNT + 1);
        EXPECT_EQ(stopped.back(), "close");
        const std::vector<std::string> stopSends = StopSends(score.Settings().Instruments());
        // The stop messages stand together just before the closing record, so nothing from the
        // timer slipped in between.
        EXPECT_TRUE(std::equal(stopSends.begin(), stopSends.end(),
                               stopped.end() - 1 - static_cast<std::ptrdiff_t>(stopSends.size())))
            << "round " << round;
        // Reports posted before the stop are gone too, and the listener gets none.
        EXPECT_EQ(mailbox.Drain(listener), 0u);
    }

    // Played to its end, in real time, the list goes out whole and in order.
    output.Clear();
    player->Rewind();
    player->Play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The player learns of the end through Drain, so the loop has to empty the mailbox; the
    // deadline keeps a lost end from hanging the test.
    while (player->IsPlaying() && std::chrono::steady_clock::now() < deadline) {
        mailbox.WaitForMail(std::chrono::milliseconds(50));
        mailbox.Drain(listener);
    }
    ASSERT_FALSE(player->IsPlaying());
    std::vector<std::string> timed;
    for (const std::string& what : output.What()) {
        // Keeps the records that begin with "timer ", six characters long, and cuts that off,
        // leaving the bytes of the list without introduction or stop.
        if (what.rfind("timer ", 0) == 0) {
            timed.push_back(what.substr(6));
        }
    }
    std::vector<std::string> list;
    for (const CMidiMessage& message : score.Messages().Messages()) {
        list.push_back(Bytes(message.message));
    }
    EXPECT_EQ(timed, list);

    // A view closed while playing stops the play with it.
    output.Clear();
    player->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    // Destroying the player must stop the timer and close the device. The listener still refers to
    // it, so the mailbox is not drained after this.
    player.reset();
    const std::vector<std::string> closed = output.What();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(output.What(), closed);
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(closed.back(), "close");
    EXPECT_EQ(mmTimer.PendingCount(), 0);
}

}  // namespace
