// A reader main window built in the test process, with ways to tick its recorders and press its controls.
#pragma once

#include "mainframe.h"
#include "negraph.h"
#include "recorderpage.h"
#include "recorderstate.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>

#include <vector>

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valueRecorderActive = bitRecorderActive = false;
        xtIndex = bitIndex = 0;
        sampleLimit = 20;
        frame = new meinFrame();
        xt = static_cast<MyFrame*>(frame->notebook->GetPage(0));
        bit = static_cast<MyFrame*>(frame->notebook->GetPage(1));
    }
    void TearDown() override
    {
        for (MyFrame* page : {xt, bit})
            for (wxTimer* timer : {page->timerXt, page->timerBit, page->timerXtAux, page->timerBitAux})
                timer->Stop();
        // Gone at once, so no later test's event loop meets this window's timers or pending repaints.
        delete frame;
    }

    static void TickXt(MyFrame* page)
    {
        wxTimerEvent event(*page->timerXt);
        page->GetEventHandler()->ProcessEvent(event);
    }
    static void TickBit(MyFrame* page)
    {
        wxTimerEvent event(*page->timerBit);
        page->GetEventHandler()->ProcessEvent(event);
    }
    static void Click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static void Choose(wxComboBox* combo, const char* text)
    {
        combo->SetValue(text);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(event);
    }

    meinFrame* frame = nullptr;
    MyFrame* xt = nullptr;
    MyFrame* bit = nullptr;
};
