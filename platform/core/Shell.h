#pragma once
// Opening a file or web address with its associated program, and starting a program without waiting.
// Programs always get an argument list; no shell command line is ever built. The program talks to the
// installed shell; tests install a ShellRecorder.
#include <string>
#include <vector>

class IShell {
public:
    virtual ~IShell() = default;
    // Opens a web address ("scheme://...", "mailto:...") or a file (code page 932 path) with the
    // program associated with it. Failures have no visible effect.
    virtual void OpenDocument(const std::string& cp932Target) = 0;
    // Starts the program with these arguments and does not wait for it.
    virtual void StartProgram(const std::string& cp932Program, const std::vector<std::string>& cp932Args) = 0;
};

// The shell in use: by default "xdg-open" for documents and a detached process for programs. The
// window layer may install one that goes through the desktop services (InstallGuiServices).
IShell& Shell();
IShell* SetShell(IShell* shell);   // nullptr restores the default; returns the previous one

// Cuts a parameter text into arguments the way a command line is read: blanks separate, double
// quotation marks group, and three quotation marks in a row give a literal one.
std::vector<std::string> SplitCommandLine(const std::string& cp932Params);

// True for a text that names a web address rather than a file: a scheme of two or more letters
// followed by "://", or "mailto:".
bool IsWebAddress(const std::string& target);

class ProcessShell : public IShell {
public:
    void OpenDocument(const std::string& cp932Target) override;
    void StartProgram(const std::string& cp932Program, const std::vector<std::string>& cp932Args) override;
};

class ShellRecorder : public IShell {
public:
    struct Call {
        bool Open = false;               // OpenDocument, else StartProgram
        std::string Target;              // document or program
        std::vector<std::string> Args;
    };
    ShellRecorder();
    ~ShellRecorder() override;
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;
    void OpenDocument(const std::string& t) override { Calls.push_back({true, t, {}}); }
    void StartProgram(const std::string& p, const std::vector<std::string>& a) override { Calls.push_back({false, p, a}); }
    std::vector<Call> Calls;

private:
    IShell* FPrevious;
};
