// The play music setup with its frequency and gracenote duration dialogs: the sets, the user's own
// set in the settings file, range refusals, the device tests and what OK writes into the score.
#include <QPushButton>
#include <QTest>

#include "app/app_ids.h"
#include "app/category_duration_dlg.h"
#include "app/frequency_mapping_dlg.h"
#include "app/instrument_field.h"
#include "app/int_field.h"
#include "app/music_view.h"
#include "app/play_music_setup_dlg.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "fake_player.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "model/staff.h"
#include "model/section.h"
#include "model/tune.h"
#include "platform/profile.h"

namespace {

// The settings line of a keyword as the score text holds it, without its line break.
std::string Line(const std::string& text, const std::string& keyword)
{
    const std::size_t at = text.find("\r\n" + keyword + ",");
    if (at == std::string::npos) {
        return std::string();
    }
    return text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
}

// Runs Set Play Options and acts on the dialog; the action ends it.
template <typename Act>
void RunSetup(CGuiApp& gui, Act act)
{
    ActOnNextDialog<CPlayMusicSetupDlg>(act);
    gui.Command(ID_SET_PLAY_OPTIONS);
}

void TypeInto(CIntField* field, const QString& text) { field->SetText(text); }

// The sample march with the sound lines a score gets by default (the shipped example plays the
// bagpipe an octave up), so the dialog's fields start from the defaults.
std::string DefaultSoundScore()
{
    std::string text = ExampleScore();
    const auto replaceLine = [&text](const std::string& key, const std::string& line) {
        const std::size_t start = text.find(key + ",(");
        if (start != std::string::npos) {
            text.replace(start, text.find("\r\n", start) - start, line);
        }
    };
    replaceLine("MIDINoteMappings",
                "MIDINoteMappings,(54,56,58,59,61,63,64,66,68,56,58,60,61,63,65,66,68,70,55,57,59,60,62,64,65,67,69)");
    replaceLine("InstrumentMappings", "InstrumentMappings,(71,71,45,33,1000,60,70)");
    return text;
}

}  // namespace

class PlayMusicSetupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { CFakePlayer::Install(); }
    void cleanup() { CFakePlayer::Uninstall(); }

    // "Set" loads a built-in set into the fields; OK writes the mappings lines and the drone notes,
    // and leaves tempo, instruments and timing alone.
    void BuiltInSets()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("sets.tvs"), DefaultSoundScore()));
        CTLV95View* script = gui.Script(doc);
        QString caption;
        RunSetup(gui, [&caption](CPlayMusicSetupDlg* dialog) {
            caption = dialog->windowTitle();
            QCOMPARE(dialog->MidiField(1, 1)->text(), QStringLiteral("57"));
            QCOMPARE(dialog->ChanterField()->currentText(), QStringLiteral("71 Clarinet"));
            dialog->SetBFlatButton()->click();
            QCOMPARE(dialog->MidiField(1, 1)->text(), QStringLiteral("58"));
            QCOMPARE(dialog->TenorDroneField()->text(), QStringLiteral("46"));
            dialog->accept();
        });
        QCOMPARE(caption, QStringLiteral("Play Music Setup"));
        std::string text = script->GetText();
        QCOMPARE(Line(text, "MIDINoteMappings"),
                 std::string("MIDINoteMappings,(55,57,59,60,62,64,65,67,69,57,59,61,62,64,66,67,69,71,56,58,60,61,"
                             "63,65,66,68,70)"));
        QCOMPARE(Line(text, "FrequencyMappings"),
                 std::string("FrequencyMappings,(392,440,494,523,587,659,699,784,880,440,494,554,587,659,740,784,880,"
                             "988,415,466,523,554,622,699,740,831,932)"));
        QCOMPARE(Line(text, "InstrumentMappings"), std::string("InstrumentMappings,(71,71,46,34,1000,60,70)"));
        QCOMPARE(Line(text, "TuneTempo"), std::string("TuneTempo,80"));
        QVERIFY(doc->IsModified());

        RunSetup(gui, [](CPlayMusicSetupDlg* dialog) {
            dialog->SetANaturalButton()->click();
            dialog->accept();
        });
        text = script->GetText();
        QCOMPARE(Line(text, "MIDINoteMappings"),
                 std::string("MIDINoteMappings,(54,56,58,59,61,63,64,66,68,56,58,60,61,63,65,66,68,70,55,57,59,60,"
                             "62,64,65,67,69)"));
        QCOMPARE(Line(text, "InstrumentMappings"), std::string("InstrumentMappings,(71,71,45,33,1000,60,70)"));
        // The performance was built again from the new settings.
        QVERIFY(!gui.Music(doc)->Performance().IsEmpty());

        // Cancel changes nothing.
        RunSetup(gui, [](CPlayMusicSetupDlg* dialog) {
            dialog->SetBFlatButton()->click();
            dialog->reject();
        });
        QCOMPARE(script->GetText(), text);
    }

    // Without keys the user-defined set is its defaults; "User Defined" keeps what the fields show and
    // "Set" beside it brings it back.
    void UserDefinedRoundTrip()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("user.tvs"), DefaultSoundScore()));
        RunSetup(gui, [](CPlayMusicSetupDlg* dialog) {
            dialog->SetUserButton()->click();
            QCOMPARE(dialog->MidiField(0, 1)->text(), QStringLiteral("67"));
            QCOMPARE(dialog->Values().frequencyMappings[18], 388);
            TypeInto(dialog->MidiField(1, 1), QStringLiteral("60"));
            TypeInto(dialog->MidiField(8, 2), QStringLiteral("90"));
            TypeInto(dialog->TenorDroneField(), QStringLiteral("50"));
            dialog->StoreUserButton()->click();
            dialog->SetBFlatButton()->click();
            QCOMPARE(dialog->MidiField(1, 1)->text(), QStringLiteral("58"));
            dialog->SetUserButton()->click();
            QCOMPARE(dialog->MidiField(1, 1)->text(), QStringLiteral("60"));
            QCOMPARE(dialog->MidiField(8, 2)->text(), QStringLiteral("90"));
            QCOMPARE(dialog->TenorDroneField()->text(), QStringLiteral("50"));
            QCOMPARE(dialog->MidiField(0, 1)->text(), QStringLiteral("67"));
            dialog->reject();
        });
        const std::string ini = gui.IniText();
        QVERIFY(ini.find("[User Defined PlayOptions]") != std::string::npos);
        QVERIFY(ini.find("LowAMIDI=60") != std::string::npos);
        QVERIFY(ini.find("SharpHighAMIDI=90") != std::string::npos);
        QVERIFY(ini.find("TenorNat=50") != std::string::npos);
        QVERIFY(ini.find("LowGFrequency=388") != std::string::npos);
        QVERIFY(!Line(gui.Script(doc)->GetText(), "MIDINoteMappings").empty());
    }

    // Out-of-range values keep the dialog open with the range message and the field selected; the
    // arrows step within their own, narrower range. A good tempo is written and played at once.
    void RangeRefusal()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("range.tvs"), DefaultSoundScore()));
        RunSetup(gui, [&gui](CPlayMusicSetupDlg* dialog) {
            struct CCase {
                CIntField* field;
                const char* bad;
                const char* message;
            };
            const CCase cases[] = {
                {dialog->TempoField(), "600", "Please enter an integer between 0 and 500."},
                {dialog->GracenoteField(), "1001", "Please enter an integer between 0 and 1000."},
                {dialog->SmoothingBField(), "-1", "Please enter an integer between 0 and 100."},
                {dialog->DroneIntroductionField(), "3001", "Please enter an integer between 0 and 3000."},
                {dialog->MidiField(4, 0), "128", "Please enter an integer between 0 and 127."},
                {dialog->BassDroneField(), "", "Please enter an integer between 0 and 127."},
            };
            for (const CCase& c : cases) {
                const QString good = c.field->text();
                gui.messages.Clear();
                TypeInto(c.field, QString::fromLatin1(c.bad));
                dialog->accept();
                QVERIFY(dialog->isVisible());
                QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
                QCOMPARE(gui.messages.Messages()[0].text, std::string(c.message));
                QCOMPARE(c.field->FieldText(), QString::fromLatin1(c.bad));
                QCOMPARE(c.field->SelectedText(), QString::fromLatin1(c.bad));
                TypeInto(c.field, good);
            }
            dialog->ChanterField()->setEditText(QStringLiteral("300"));
            gui.messages.Clear();
            dialog->accept();
            QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
            dialog->ChanterField()->setEditText(QStringLiteral("109"));

            // The tempo's arrows run from 20 to 200 though the field takes 0 to 500.
            TypeInto(dialog->TempoField(), QStringLiteral("450"));
            dialog->TempoField()->stepUp();
            QCOMPARE(dialog->TempoField()->text(), QStringLiteral("200"));
            TypeInto(dialog->TempoField(), QStringLiteral("5"));
            dialog->TempoField()->stepDown();
            QCOMPARE(dialog->TempoField()->text(), QStringLiteral("20"));
            TypeInto(dialog->TempoField(), QStringLiteral("120"));
            gui.messages.Clear();
            dialog->accept();
            QVERIFY(gui.messages.Messages().empty());
        });
        const std::string text = gui.Script(doc)->GetText();
        QCOMPARE(Line(text, "TuneTempo"), std::string("TuneTempo,120"));
        QCOMPARE(Line(text, "InstrumentMappings"), std::string("InstrumentMappings,(71,109,45,33,1000,60,70)"));
        QCOMPARE(gui.Music(doc)->ScreenTunes().front()->GetTempo(), 120);
    }

    // The MIDI test opens the device, sets the chanter's instrument and sounds the note; the second
    // press silences every note and closes the device. A device that does not open says so. The speaker
    // test sounds the typed frequency until it is pressed again or the dialog closes.
    void DeviceTests()
    {
        CGuiApp gui;
        gui.Open(gui.WriteScratch(QStringLiteral("tests.tvs"), DefaultSoundScore()));
        CFakePlayer* player = CFakePlayer::last;
        QVERIFY(player);
        RunSetup(gui, [&gui, player](CPlayMusicSetupDlg* dialog) {
            player->midiOpens = false;
            dialog->MidiTestButton()->click();
            QVERIFY(!dialog->IsMidiTestOn());
            QVERIFY(!dialog->MidiTestButton()->isChecked());
            QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
            QCOMPARE(gui.messages.Messages()[0].text,
                     std::string("The MIDI device could not be opened!\nSelect another from the toolbar MIDI device "
                                 "combo box and try again."));
            QCOMPARE(gui.messages.Messages()[0].caption, std::string());
            QVERIFY(player->testMessages.empty());

            player->midiOpens = true;
            dialog->ChanterField()->setEditText(QStringLiteral("109 Bagpipe"));
            TypeInto(dialog->MidiTestField(), QStringLiteral("313"));
            dialog->MidiTestButton()->click();
            QVERIFY(dialog->IsMidiTestOn());
            // Program change to 109 on channel 0, then the note's low byte (313 = 0x139) at velocity 127.
            QCOMPARE(player->testMessages, (std::vector<std::uint32_t>{0x6DC0, 0x7F3990}));
            dialog->MidiTestButton()->click();
            QVERIFY(!dialog->IsMidiTestOn());
            QCOMPARE(player->testMessages.size(), std::size_t{2 + 126});
            QCOMPARE(player->testMessages[2], std::uint32_t{0x0080});
            QCOMPARE(player->testMessages.back(), std::uint32_t{0x7D80});
            QCOMPARE(player->calls.back(), std::string("CloseTestMidi"));

            TypeInto(dialog->SpeakerTestField(), QStringLiteral("880"));
            dialog->SpeakerTestButton()->click();
            QVERIFY(dialog->IsSpeakerTestOn());
            QCOMPARE(player->calls.back(), std::string("StartTestTone 880"));
            dialog->reject();
        });
        QCOMPARE(player->calls.back(), std::string("StopTestTone 48"));
    }

    // The frequencies and the gracenote durations in their own dialogs: taken back only on OK, the
    // durations refused outside 10 .. 3000, and "none" shared with the main dialog's field.
    void FrequencyAndDurationDialogs()
    {
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("dur.tvs"), DefaultSoundScore()));
        QStringList captions;
        RunSetup(gui, [&gui, &captions](CPlayMusicSetupDlg* dialog) {
            ActOnNextDialog<CFrequencyMappingDlg>([&captions](CFrequencyMappingDlg* frequencies) {
                captions << frequencies->windowTitle();
                QCOMPARE(frequencies->Field(1, 1)->text(), QStringLiteral("440"));
                frequencies->Field(1, 1)->SetText(QStringLiteral("442"));
                frequencies->accept();
            });
            dialog->FrequencyButton()->click();
            QCOMPARE(dialog->Values().frequencyMappings[19], 442);
            ActOnNextDialog<CFrequencyMappingDlg>([](CFrequencyMappingDlg* frequencies) {
                frequencies->Field(1, 1)->SetText(QStringLiteral("1"));
                frequencies->reject();
            });
            dialog->FrequencyButton()->click();
            QCOMPARE(dialog->Values().frequencyMappings[19], 442);

            TypeInto(dialog->GracenoteField(), QStringLiteral("25"));
            ActOnNextDialog<CCategoryDurationDlg>([&gui, &captions](CCategoryDurationDlg* durations) {
                captions << durations->windowTitle();
                QCOMPARE(durations->Field(0)->text(), QStringLiteral("25"));
                durations->Field(1)->SetText(QStringLiteral("5"));
                gui.messages.Clear();
                durations->accept();
                QVERIFY(durations->isVisible());
                QCOMPARE(gui.messages.Messages().size(), std::size_t{1});
                QCOMPARE(gui.messages.Messages()[0].text, std::string("Please enter an integer between 10 and 3000."));
                durations->Field(1)->SetText(QStringLiteral("45"));
                durations->Field(0)->SetText(QStringLiteral("30"));
                durations->Field(12)->SetText(QStringLiteral("3000"));
                durations->accept();
            });
            dialog->DurationButton()->click();
            QCOMPARE(dialog->GracenoteField()->text(), QStringLiteral("30"));
            dialog->accept();
        });
        QCOMPARE(captions, (QStringList{QStringLiteral("Frequency Mapping"), QStringLiteral("Catagory Duration")}));
        const std::string text = gui.Script(doc)->GetText();
        QCOMPARE(Line(text, "GracenoteDurations"),
                 std::string("GracenoteDurations,(30,45,30,50,100,200,800,1200,250,250,250,500,3000)"));
        QVERIFY(Line(text, "FrequencyMappings").find(",392,442,494,") != std::string::npos);
    }

    // The room above each staff is the pointer size of the settings file, as the pointer uses it.
    void StaffRoomFollowsThePointerSize()
    {
        int room[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            CGuiApp gui;
            if (i == 1) {
                WriteProfileString("PlayOptions", "BouncingBallSize", "20");
            }
            CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("room.tvs"), DefaultSoundScore()));
            const CTune& tune = *gui.Music(doc)->ScreenTunes().front();
            room[i] = tune.GetSections().front()->GetStaves().back()->GetRoomAbove();
        }
        // At zoom 100 the staff size is 130, so the room grows by 20 - 7 units.
        QCOMPARE(room[1] - room[0], 13);
    }
};

TLV_GUI_TEST(PlayMusicSetupTest)
#include "play_setup_test.moc"
