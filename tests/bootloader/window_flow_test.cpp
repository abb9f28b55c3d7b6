// The window's three steps against the simulated board: load a file, upload it, start it.
#include <cstdlib>
#include <fstream>
#include <random>

#include <wx/button.h>

#include "gui_screenshot.h"
#include "pagewright_fixture.h"

namespace {

// Runs the window's handlers directly, without mouse or display timing, so a step has finished
// when its call returns and the board can be checked at once.
class WindowFlowTest : public PagewrightTest {
 protected:
  // An image made by srec_cat with a gap and a record length that does not divide the page.
  std::string PeerImage(std::vector<uint8_t>& low, std::vector<uint8_t>& high) {
    // The fixed seed gives the same bytes in each run. The 200 low bytes fill three pages of 64
    // and 8 bytes of a fourth; the 50 high bytes need one page at 0x1000.
    std::mt19937 gen(7);
    low.resize(200);
    high.resize(50);
    for (auto& b : low) b = static_cast<uint8_t>(gen());
    for (auto& b : high) b = static_cast<uint8_t>(gen());
    std::ofstream(scratch + "/low.bin", std::ios::binary).write(reinterpret_cast<char*>(low.data()), low.size());
    std::ofstream(scratch + "/high.bin", std::ios::binary).write(reinterpret_cast<char*>(high.data()), high.size());
    // With 27 data bytes per record, the third one covers bytes 54 to 80 and so crosses the page
    // border at 64. The loader has to split it.
    const std::string cmd = "srec_cat " + scratch + "/low.bin -binary " + scratch + "/high.bin -binary -offset 0x1000 -o " +
                            scratch + "/image.hex -intel -Output_Block_Size=27 2>/dev/null";
    // ASSERT_EQ needs a void function, and this one returns the path.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return scratch + "/image.hex";
  }
  void Click(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window->FindWindow(id));
    // ProcessEvent calls the handler before it returns; a posted event would wait for the event
    // loop.
    window->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
};

TEST_F(WindowFlowTest, UploadWritesExactlyTheImagesPagesAndEndsWithTheStartRequest) {
  Bus(BootBoard(64));
  std::vector<uint8_t> low, high;
  window->LoadFile(PeerImage(low, high));
  ASSERT_NE(window->GetImage(), nullptr);
  EXPECT_EQ(window->GetImage()->getError(), 0) << Log();
  EXPECT_NE(Log().find("Adresse der Seite: 4096\n\n"), std::string::npos);
  // Loading has already searched for the board and asked for its page size. Those requests must
  // not count below.
  fakeusb::ClearTransfers();
  Click(ID_UPLOAD);
  Click(ID_START);

  const auto board = fakeusb::GetDevice(1);
  // The gap between 255 and 0x1000 produces no pages, so the flash there is left alone.
  EXPECT_EQ(board->pagesWritten, (std::vector<unsigned>{0, 64, 128, 192, 0x1000}));
  EXPECT_TRUE(std::equal(low.begin(), low.end(), board->flash.begin()));
  EXPECT_TRUE(std::equal(high.begin(), high.end(), board->flash.begin() + 0x1000));
  EXPECT_EQ(board->flash[200], 0xFF);  // filled part of a page keeps erased flash
  EXPECT_TRUE(board->applicationStarted);

  const auto c = Controls();
  // Five page writes and one start request, with no string or page-size request among them: both
  // buttons work on the connection that loading made.
  ASSERT_EQ(c.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::make_tuple(c[i].requestType, c[i].request, c[i].length), std::make_tuple(0x40, 2, 64));
  EXPECT_EQ(std::make_tuple(c[5].requestType, c[5].request), std::make_tuple(0xC0, 1));
  EXPECT_NE(Log().find("Es wurden 5 Seiten übertragen.\n\n"), std::string::npos);
  // The start ends the session with the board, so its handle must be closed by now.
  EXPECT_EQ(fakeusb::OpenHandles(), 0);
}

TEST_F(WindowFlowTest, PageSizeZeroIsRefusedBeforeTheFileIsRead) {
  // Both boards end up as page size 0: 256 does not fit the one-byte result, and a one-byte answer
  // is rejected. The hex file itself is valid, so the missing image comes from the page size.
  for (const std::string extra : {"pagesize 256\n", "fault request 3 short 1\n"}) {
    Bus(BootBoard(64, extra));
    ClearLog();
    window->LoadFile(WriteFile("a.hex", ":0100000055AA\n"));
    EXPECT_EQ(window->GetImage(), nullptr) << extra;
    EXPECT_NE(Log().find("Fehler: Das Board meldet die Seitengröße 0. Es wird keine Datei gelesen und nichts "
                         "übertragen !\n\n"),
              std::string::npos)
        << Log();
    window->Upload();
    EXPECT_NE(Log().find("Es ist keine Datei geladen !\n\n"), std::string::npos);
    EXPECT_TRUE(fakeusb::GetDevice(1)->pagesWritten.empty());
  }
}

// A refused file is never uploaded, not even its first pages, and "Übertragen" says again why.
TEST_F(WindowFlowTest, RefusedFileIsNotUploadedAndItsErrorIsShownAgain) {
  // The record in beyond.hex has a correct checksum, so its range is what fails: 0xFFF8 + 16 =
  // 0x10008. In bad.hex the second line's bytes add up to 0x101, whose low byte is not zero. A
  // file with nothing but an end record is treated like an empty one.
  struct Case { const char* name; const char* hex; std::string error; };
  for (const Case& c : {
           // The reset vector at 0 and a record running past 0xFFFF: once half the board was written.
           Case{"beyond.hex", ":040000000C94340028\n:10FFF800000102030405060708090A0B0C0D0E0F81\n",
                "Fehler: Datensatz reicht über 64 KB hinaus in Zeile 2 der Datei " + scratch + "/beyond.hex !\n\n"},
           Case{"bad.hex", ":0100000055AA\n:0100000055AB\n",
                "Fehler: Falsche Prüfsumme in Zeile 2 der Datei " + scratch + "/bad.hex !\n\n"},
           Case{"empty.hex", "", "Die Datei enthält keine Daten !\n\n"},
           Case{"end.hex", ":00000001FF\n", "Die Datei enthält keine Daten !\n\n"}}) {
    SCOPED_TRACE(c.name);
    Bus(BootBoard(64));
    ClearLog();
    window->LoadFile(WriteFile(c.name, c.hex));
    EXPECT_NE(Log().find(c.error), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Adresse der Seite"), std::string::npos);
    // With the log cleared, the error seen after the click must have been kept since loading.
    ClearLog();
    fakeusb::ClearTransfers();
    Click(ID_UPLOAD);
    EXPECT_EQ(Log(), c.error + "Die Datei wird nicht übertragen !\n\n");
    EXPECT_TRUE(Controls().empty());
    EXPECT_TRUE(fakeusb::GetDevice(1)->pagesWritten.empty());
    if (std::string(c.name) == "beyond.hex") {
      window->Show();
      EXPECT_NE(SaveScreenshot(window, "pagewright-refused"), "");
    }
  }
}

TEST_F(WindowFlowTest, EachFileStartsAFreshImage) {
  Bus(BootBoard(64));
  // This byte lies at 0x40, in page 64, and the next file's at 0. If the first image survived,
  // page 64 would be written as well.
  window->LoadFile(WriteFile("1.hex", ":0100400011AE\n"));
  window->LoadFile(WriteFile("2.hex", ":0100000055AA\n"));
  window->Upload();
  EXPECT_EQ(fakeusb::GetDevice(1)->pagesWritten, std::vector<unsigned>{0});
}

TEST_F(WindowFlowTest, FailedWriteAbortsTheUpload) {
  Bus(BootBoard(64, "fault request 2 error -110\n"));
  // Two bytes in two pages. The write of page 0 fails, and a single recorded transfer shows that
  // page 64 was not tried.
  window->LoadFile(WriteFile("two.hex", ":0100000055AA\n:0100400011AE\n"));
  ClearLog();
  fakeusb::ClearTransfers();
  window->Upload();
  EXPECT_EQ(Log(), "Fehler: Speicherfehler auf der Seite: -110\n\nDie Übertragung wurde abgebrochen.\n\n");
  EXPECT_EQ(Controls().size(), 1u);
}

TEST_F(WindowFlowTest, Screenshot) {
  Bus(BootBoard(64));
  window->Show();
  window->LoadFile(WriteFile("demo.hex", ":100000000C9434000C943E000C943E000C943E0082\n:00000001FF\n"));
  // An empty return from SaveScreenshot counts as a failure.
  EXPECT_NE(SaveScreenshot(window, "pagewright"), "");
}

}  // namespace
