// The programmer's dialogs as a user reads them: every field level with its label, each caption once, the
// insensitive legend in solid grey, the window wide enough for its tool bars.
#include "kfixture.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <map>
#include <set>

#include "eeptypes.h"
#include "e2dlg.h"
#include "fusemdlg.h"
#include "kitinternal.h"
#include "rowcheck.h"
#include "serialdlgs.h"
#include "smalldlgs.h"

namespace {

// Checks the rows of every dialog shown while it lives and remembers what it saw.
struct RowWatch {
    std::vector<std::string> faults;
    std::set<std::string> titles;
    int pairs = 0;
    void operator()(vModalDialog& d) {
        // The whole dump is taken anew for each dialog, and the title tells the checker which one
        // to judge. Faults and pairs add up over all calls, so one watch covers the whole test.
        const rowcheck::Result r = rowcheck::Check(vTest::Dump(), d.Title());
        faults.insert(faults.end(), r.faults.begin(), r.faults.end());
        pairs += r.pairs;
        titles.insert(d.Title());
    }
};

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + "\n";
    return s;
}

}  // namespace

TEST_F(KalmistoTest, EveryDialogShowsItsFieldsLevelWithTheirLabels) {
    Open();
    RowWatch watch;
    // The lambda refers to `watch` because std::function stores a copy of its target; passing the
    // object itself would collect the results in that copy.
    onShow = [&](vModalDialog& d) { watch(d); };
    // Each cancel must be queued before the command that opens the dialog, since the command
    // returns only after the dialog has been answered.
    const auto cancel = [this] { Then(Press(M_Cancel)); };

    cancel();
    ASSERT_TRUE(vTest::Menu(*win, 106));  // setup
    cancel();
    ASSERT_TRUE(vTest::Menu(*win, 122));  // fill
    cancel();
    ASSERT_TRUE(vTest::Menu(*win, 138));  // serial-number options
    cancel();
    ASSERT_TRUE(vTest::Menu(*win, 140));  // calibration options
    {
        progOptionDialog options(win, "Programm-Optionen");
        cancel();
        options.progAction(" ");
    }
    cancel();
    ASSERT_TRUE(vTest::Press(*win, 332));  // note
    {
        unsigned lock = 0x35, fuse = 0x02;
        // Bit rows of two AVRs, and the block fields of the 2464/2465.
        const std::pair<const char*, long> types[] = {{"ATmega8", GetEEPTypeFromString("ATmega8")},
                                                      {"AT90S1200", GetEEPTypeFromString("AT90S1200")},
                                                      {"2465", 0x20020}};
        for (const auto& [title, type] : types) {
            // The title passed here is also the name RowWatch records, which is why "ATmega8" and
            // "2465" can be looked up at the end.
            fuseModalDialog dlg(win, title);
            cancel();
            dlg.fuseAction(" ", type, lock, fuse, 0);
        }
    }
    {
        retryModalDialog retry(win, "Device antwortet nicht", "Fehler");
        cancel();
        retry.retryAction();
        ByteEditDialog byte(win, 0x12, "Byte");
        cancel();
        int value = 0x12;
        byte.EditAction("Wert", value);
        TextEditDialog text(win, "abc", "Text");
        cancel();
        std::string result;
        text.EditAction("Text", result, 16);
        // No answer is queued for this dialog, so the hook falls back to pressing OK.
        e24xx_infoModalDialog info(win, 16, 0x1234, 256, "Device Information");
        info.infoAction("Info");
    }
    // One queued answer serves two dialogs. Pressing 362 opens the second one inside this call,
    // where the queue is already empty and the hook presses OK; the second Press then closes the
    // first dialog.
    Then([](vModalDialog& d) { vTest::Press(d, 362); vTest::Press(d, M_OK); });  // about, then the kit's about
    ASSERT_TRUE(vTest::Press(*win, 333));
    // `watch` is local to this test, while TearDown can still bring up dialogs after it has gone
    // out of scope.
    onShow = nullptr;

    // An empty fault list would also result if no rows were recognised, so the pair count shows
    // that the check had something to compare: 3 + 3 + 2 + 2 + 3 = 13.
    EXPECT_TRUE(watch.faults.empty()) << Joined(watch.faults);
    // The dialogs with fields beside labels: fill 3, serial number 3, calibration 2, note 2, blocks 3.
    EXPECT_GE(watch.pairs, 13);
    for (const char* t : {"I/O-Port-Setup", "Fülle Puffer", "Seriennummer-Konfiguration",
                          "Kalibrierungsbyte für Oszillator", "Programm-Optionen", "Editiere Device-Beschreibung",
                          "2465", "ATmega8", "Über Kalmisto", "Über V Library"})
        EXPECT_TRUE(watch.titles.count(t)) << t;
}

// The legend's ticked box is insensitive: drawn in solid grey on the dialog's grey, neither stippled black
// nor on black.
TEST_F(KalmistoTest, InsensitiveTickedLegendIsSolidGrey) {
    Open();
    // A failed ASSERT inside the lambda leaves only the lambda, and a dialog that never opened
    // would run no checks at all. `looked` turns true only after the colour checks have been
    // reached.
    bool looked = false;
    Then([&](vModalDialog& d) {
        Widget w = vTest::Find(d, 5086);
        ASSERT_NE(w, nullptr);
        // Events are pumped first so that the control is painted before its pixels are read.
        vTest::Pump(60);
        Display* dpy = XtDisplay(w);
        const int width = kit::WidthOf(w), height = kit::HeightOf(w);
        XImage* img = XGetImage(dpy, XtWindow(w), 0, 0, width, height, AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        // Pixels are counted by raw value first, so the server is asked for a colour once per
        // distinct value and not once per pixel.
        std::map<unsigned long, int> counts;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) ++counts[XGetPixel(img, x, y)];
        XDestroyImage(img);
        auto rgb = [&](unsigned long pixel) {
            XColor c{};
            c.pixel = pixel;
            XQueryColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
            // XColor channels have 16 bits, so the high byte of each is kept: 0xD9D9 in all three
            // becomes 0xD9D9D9.
            return ((c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8);
        };
        int grey = 0, black = 0, background = 0;
        for (const auto& [pixel, n] : counts) {
            const unsigned long c = rgb(pixel);
            if (c == 0x5E5E5E) grey += n;
            if (c == 0x000000) black += n;
            if (c == 0xD9D9D9) background += n;  // gray85
        }
        EXPECT_EQ(black, 0);
        EXPECT_GT(grey, 100);  // the mark and the letters
        EXPECT_GT(background, width * height / 2);
        looked = true;
        vTest::Press(d, M_Cancel);
    });
    unsigned lock = 0, fuse = 0;
    fuseModalDialog dlg(win, "Security und Konfigurationsbits");
    dlg.fuseAction(" ", GetEEPTypeFromString("ATmega8"), lock, fuse, 0);
    EXPECT_TRUE(looked);
}

TEST_F(KalmistoTest, WindowOpensWideEnoughForItsToolBars) {
    Open();
    const std::string dump = vTest::Dump();
    int wx = 0, wy = 0, ww = 0, wh = 0;
    // The inner find locates the window's entry and the outer one the first geom= after it, which
    // holds x, y, width and height.
    std::sscanf(dump.c_str() + dump.find("geom=", dump.find("window title=\"Kalmisto")), "geom=%d %d %d %d", &wx,
                &wy, &ww, &wh);
    int fx = 0, fy = 0, fw = 0, fh = 0;
    // The space after the number belongs to the search text; without it, id=312 would also match
    // an id such as 3120.
    std::sscanf(dump.c_str() + dump.find("geom=", dump.find("control kind=1 id=312 ")), "geom=%d %d %d %d", &fx,
                &fy, &fw, &fh);
    int nx = 0, ny = 0, nw = 0, nh = 0;
    std::sscanf(dump.c_str() + dump.find("geom=", dump.find("control kind=3 id=348 ")), "geom=%d %d %d %d", &nx,
                &ny, &nw, &nh);
    // The values start at 0, so a frame that was not parsed would pass the edge check below; this
    // line rules that out.
    EXPECT_GT(fw, 0);
    EXPECT_LE(fx + fw, wx + ww) << "note frame runs to " << fx + fw << ", the window to " << wx + ww;
    // Right edges are compared: a window at x 100 and 760 wide ends at 860, so a control at 700
    // may be at most 160 wide.
    EXPECT_LE(nx + nw, wx + ww);
    // Open asks for a width of 760; the window may grow for its tool bars but must not come out
    // narrower.
    EXPECT_GE(ww, 760);
}
