#pragma once
#include <functional>
#include <string>
#include <vector>

#include "run/form_view.h"
#include "run/main_form.h"

// The main window's controls in memory, for running handlers and stages without a window.
class FakeView : public FormView {
public:
    std::wstring caption = L"Dorvex";
    bool verifyEnabled = true;
    std::wstring verifyCaption = L"Verify";
    bool cancelEnabled = false;
    bool networkCheckEnabled = true;
    bool networkCheckChecked = true;
    bool scanningLabelEnabled = false;
    int progress = 0;
    std::wstring fileName;
    // What the control would show if the window held every text until FlushFileName (its slowest rate).
    std::wstring fileNameInControl;
    std::vector<std::wstring> fileNamesShown;  // only kept when recordFileNames is set
    bool recordFileNames = false;
    int messagePumps = 0;
    bool minimised = false;
    bool terminated = false;
    // Runs at every ProcessMessages call, like a message the user sent (a press of Cancel).
    std::function<void()> onProcessMessages;

    std::wstring Caption() override { return caption; }
    void SetCaption(const std::wstring& text) override { caption = text; }
    void SetVerifyEnabled(bool enabled) override { verifyEnabled = enabled; }
    void SetVerifyCaption(const std::wstring& text) override { verifyCaption = text; }
    void SetCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
    void SetNetworkCheckEnabled(bool enabled) override { networkCheckEnabled = enabled; }
    bool IsNetworkCheckChecked() override { return networkCheckChecked; }
    void SetScanningLabelEnabled(bool enabled) override { scanningLabelEnabled = enabled; }
    void StepProgress() override { progress = progress < 100 ? progress + 1 : 100; }
    void ShowFileName(std::wstring_view text) override
    {
        fileName = text;
        if (recordFileNames)
            fileNamesShown.emplace_back(text);
    }
    void FlushFileName() override { fileNameInControl = fileName; }
    void ProcessMessages() override
    {
        ++messagePumps;
        if (onProcessMessages)
            onProcessMessages();
    }
    bool IsMinimised() override { return minimised; }
    void Restore() override { minimised = false; }
    void Terminate() override { terminated = true; }
    HWND Handle() override { return nullptr; }
};

// A created main form over a FakeView.
struct TestForm {
    FakeView view;
    TfrmMain form{view};
    TestForm()
    {
        form.FScanErrors = std::make_unique<StringList>();
        form.FScanResults = std::make_unique<StringList>();
    }
};
