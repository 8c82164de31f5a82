// The dialog layer: a thin, MFC-like frame over Win32 dialogs, with a stand-in for builds without Windows.
#pragma once
#include <cstdint>

#include "platform/cstring.h"

// The Win32 values these names stand for; guarded so that windows.h may come before or after.
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef MB_OK
#define MB_OK 0x00000000u
#endif
#ifndef MB_ICONERROR
#define MB_ICONERROR 0x00000010u
#endif
#ifndef MB_ICONEXCLAMATION
#define MB_ICONEXCLAMATION 0x00000030u
#endif
#ifndef MB_ICONINFORMATION
#define MB_ICONINFORMATION 0x00000040u
#endif
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif
#ifndef MF_STRING
#define MF_STRING 0x00000000u
#endif
#ifndef MF_SEPARATOR
#define MF_SEPARATOR 0x00000800u
#endif
#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0
#endif
#ifndef BST_CHECKED
#define BST_CHECKED 1
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
typedef int BOOL;

// Loads a string resource, converted to the ANSI code page; empty when there is none.
CString AfxLoadString(unsigned id);
// Loads an icon resource at the system's large icon size; null when there is none.
void* AfxLoadIcon(unsigned id);
// The system's large icon size (SM_CXICON, SM_CYICON).
void AfxGetIconSize(int* cx, int* cy);

class CWnd;

// A menu the window owns; m_hMenu is null when there is none.
class CMenu {
public:
    void* m_hMenu = nullptr;
    BOOL AppendMenu(unsigned flags, uintptr_t id = 0, const char* text = nullptr);
};

// The application: one static object; InitInstance is the whole program.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    virtual BOOL InitInstance() { return FALSE; }
    // The main window: the owner of dialogs and message boxes opened without a parent.
    CWnd* m_pMainWnd = nullptr;
    // What the process returns when InitInstance is done.
    int m_nExitCode = 0;
};
CWinApp* AfxGetApp();
// A message box with no owner, captioned with the executable's name (without extension).
// With no icon asked for, it shows the exclamation icon.
int AfxMessageBox(const char* text, unsigned type);
// The type AfxMessageBox shows: the exclamation icon when none is named.
unsigned AfxMessageBoxType(unsigned type);

// A window: a dialog, or a control inside one. m_hWnd is the HWND on Windows and the
// stand-in's window elsewhere; the layer never owns what a CWnd points at.
class CWnd {
public:
    virtual ~CWnd() {}

    void* m_hWnd = nullptr;

    // A message box owned by this window; returns when the operator closes it.
    int MessageBox(const char* text, const char* caption, unsigned type);
    void SetWindowText(const char* text);
    // lstrcpyn-like: at most maxCount - 1 bytes and a terminating zero; returns the bytes copied.
    int GetWindowText(char* buffer, int maxCount) const;
    // The same, with *exact false when the text holds a character that the ANSI code page
    // can't represent exactly: such a character is not replaced by a look-alike, as the
    // narrow call does (Windows: the text is taken as Unicode and converted without best fit).
    int GetWindowText(char* buffer, int maxCount, bool* exact) const;
    // The control with this id inside this dialog; its m_hWnd is null when there is none.
    CWnd GetDlgItem(int id) const;
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, char* buffer, int maxCount) const;
    int GetDlgItemText(int id, char* buffer, int maxCount, bool* exact) const;
    void CheckDlgButton(int id, unsigned check);
    unsigned IsDlgButtonChecked(int id) const;

    CMenu GetSystemMenu(BOOL revert) const;
    void SetIcon(void* icon, BOOL bigIcon);
    BOOL IsIconic() const;
    void GetClientSize(int* cx, int* cy) const;
};

// The paint context of one WM_PAINT: BeginPaint when made, EndPaint when destroyed.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    // Sends the window WM_ICONERASEBKGND with this context, as a minimised window's painting does.
    void EraseIconBackground();
    void DrawIcon(int x, int y, void* icon);

private:
    CWnd* m_pWnd;
    [[maybe_unused]] void* m_hDC = nullptr;
    [[maybe_unused]] alignas(8) unsigned char m_paint[128];  // the PAINTSTRUCT on Windows
};

class CEdit : public CWnd {};

// The data exchange that binds member controls to the dialog's controls.
class CDataExchange {
public:
    explicit CDataExchange(CWnd* dialog) : m_pDlgWnd(dialog) {}
    CWnd* m_pDlgWnd;
};
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(unsigned idTemplate, CWnd* parent = nullptr)
        : m_nIDTemplate(idTemplate), m_pParentWnd(parent) {}

    // Runs the dialog from its template until it ends; -1 when it could not be created.
    intptr_t DoModal();
    // Ends the dialog; its modal run returns result. Also valid during OnInitDialog.
    void EndDialog(intptr_t result);

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK();
    virtual void OnCancel();
    // The message map. Each handler returns true when it handled the message; otherwise the
    // message gets the dialog's default processing. IDOK and IDCANCEL commands not handled by
    // OnCommand reach OnOK and OnCancel.
    virtual bool OnCommand(unsigned id, unsigned code) { (void)id; (void)code; return false; }
    virtual bool OnSysCommand(unsigned id, intptr_t param) { (void)id; (void)param; return false; }
    virtual bool OnPaint() { return false; }
    // F1 (WM_HELP).
    virtual bool OnHelp() { return false; }
    // The icon shown while the minimised window is dragged; null for the default.
    virtual void* OnQueryDragIcon() { return nullptr; }
    // The window became the active one (WM_ACTIVATE, not WA_INACTIVE); the default processing follows.
    virtual void OnActivate() {}
    // A timer of this window's (SetTimer) elapsed (WM_TIMER).
    virtual void OnTimer(unsigned id) { (void)id; }

    // OnTimer(id) about every `ms` milliseconds while the window lives; false where Windows has
    // no timer left to give.
    bool SetTimer(unsigned id, unsigned ms);

    // Delivers a WM_COMMAND as the window procedure does; tests of the stand-in use it too.
    void DispatchCommand(unsigned id, unsigned code);

    // The modal run's own state (Win32): the dialog starts hidden and is shown once
    // OnInitDialog is done, unless it ended there, so that such a dialog never appears.
    bool m_bEnded = false;
    bool m_bShowAfterInit = false;

protected:
    // The owner of the modal run: the parent, or without one the main window, as in MFC.
    CWnd* GetOwnerForModal() const;

    unsigned m_nIDTemplate;
    CWnd* m_pParentWnd;
};
