#pragma once

#include "platform/base/Types.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDataExchange;
class CPaintDC;
class CMenu;

namespace ui::detail {
class DialogWindow;
}  // namespace ui::detail

// What a control tells its dialog; handlers are bound to (notification, control id).
enum class Notify {
    Clicked,    // a button was pressed (also Enter on the default button, Escape on 2)
    Changed,    // an edit's text changed (also by SetWindowText); a combo box's edit field, by the user
    SelChange,  // the user chose a combo-box entry
    MaxText,    // an edit refused an insertion because it is full
    Destroy,    // the dialog's window is going (bind with id 0)
};

using HICON = const ImageResource*;
constexpr UINT SC_CLOSE = 0xF060;

// A dialog built from a template: run modally (DoModal) or modeless (Create).
// The window exists from DoModal/Create until the modal loop ends or DestroyWindow;
// the CDialog object can outlive it and be run again.
class CDialog {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate);
    virtual ~CDialog();

    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Creates the window, runs OnInitDialog, shows it and runs a nested event loop
    // until EndDialog. Returns the code given to EndDialog, or -1 when the window
    // could not be created. The window is destroyed before DoModal returns.
    virtual int DoModal();
    void EndDialog(int nResult);
    // TRUE once EndDialog has been called in the current run.
    BOOL IsEnding() const;

    // Modeless: creates and initialises the window (shown when the template says
    // DS_VISIBLE or by ShowWindow). Safe to call from the dialog's own handlers.
    BOOL Create(CDialog* pParent = nullptr);
    BOOL DestroyWindow();
    BOOL IsWindow() const;

    // TRUE: controls to members, with validation; FALSE: members to controls.
    // A value refused by validation shows the framework's message and returns FALSE.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    void ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    void EnableWindow(BOOL bEnable);
    std::u16string GetWindowText() const;
    void SetWindowText(std::u16string_view text);
    void SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // Dialog units to pixels of this dialog's font; FALSE without a window.
    BOOL MapDialogRect(RECT& rect) const;
    RECT GetClientRect() const;

    CWnd GetDlgItem(int nId) const;
    std::u16string GetDlgItemText(int nId) const;
    void SetDlgItemText(int nId, std::u16string_view text);
    UINT IsDlgButtonChecked(int nId) const;
    void GotoDlgCtrl(const CWnd& control);
    void SetDefID(int nId);

    // Linux window managers keep their window menu to themselves: this menu opens
    // from a right click on the dialog. Its items reach OnSysCommand. Null when the
    // template has no DS_SYSMENU or no window exists.
    CMenu* GetSystemMenu(BOOL bRevert);

    // Sends a command as a control or the window menu would: Clicked handlers,
    // then OnOK (IDOK) and OnCancel (IDCANCEL); SC_CLOSE and menu items go to OnSysCommand.
    void SendCommand(int nId);
    void SendSysCommand(UINT nId);

    const DialogTemplate& GetTemplate() const { return m_template; }
    unsigned GetTemplateId() const { return m_template.id; }
    ui::detail::DialogWindow* Window() const { return m_window.get(); }

    // Called by the window's controls; not for pages.
    void Dispatch(Notify notify, int nId);

    // Runs `work` on a worker thread, so that the dialog shows without waiting for
    // it, and hands its answer to `done` on this dialog's thread; nothing when the
    // window is gone by then. `work` must not touch the dialog. Under the modal
    // test hook, the hook acts once every answer has arrived, as a user would after
    // a moment.
    void RunInBackground(std::function<BOOL()> work, std::function<void(BOOL)> done);

protected:
    // Runs UpdateData(FALSE); TRUE puts the focus on the first control that takes it.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange& dx);
    // UpdateData(TRUE), and EndDialog(IDOK) when it succeeds.
    virtual void OnOK();
    virtual void OnCancel();
    // Paints over the dialog's background, below its controls.
    virtual void OnPaint(CPaintDC& dc);
    // SC_CLOSE acts as the cancel button.
    virtual void OnSysCommand(UINT nId);

    template <class T>
    void Bind(Notify notify, int nId, void (T::*handler)())
    {
        Bind(notify, nId, [this, handler] { (static_cast<T*>(this)->*handler)(); });
    }
    void Bind(Notify notify, int nId, std::function<void()> handler);

private:
    friend class ui::detail::DialogWindow;

    struct Binding {
        Notify notify;
        int id;
        std::function<void()> handler;
    };

    BOOL CreateWindowFromTemplate(CDialog* pParent);
    void InitialiseWindow(bool show);
    void DestroyWindowNow();
    // Processes events until every RunInBackground answer has arrived (bounded).
    void AwaitAnswers();
    static void DeliverAnswer(std::weak_ptr<CDialog*> alive, std::function<void(BOOL)> done, BOOL answer);
    BOOL DispatchBinding(Notify notify, int nId);
    void DispatchCommand(int nId);
    void FinishDispatch();

    const DialogTemplate& m_template;
    std::vector<Binding> m_bindings;
    std::unique_ptr<ui::detail::DialogWindow> m_window;
    std::unique_ptr<CMenu> m_systemMenu;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    int m_result = 0;
    bool m_ending = false;
    bool m_destroyPending = false;
    int m_dispatchDepth = 0;
    // Answers of RunInBackground still to come, and the token that tells a late
    // answer whether its window still exists.
    int m_nPendingAnswers = 0;
    std::shared_ptr<CDialog*> m_pAlive;
    // Its modal loop runs (or, modeless, it is created): answers may be handed over.
    bool m_bShown = false;
};

// The modal test hook: called from inside every modal loop as it starts (dialogs
// of the pages and the framework's own message box alike), with the dialog and
// its template id. It acts through the control API and must end the dialog; one
// left open is ended with -1 and reported on stderr, so a test cannot hang.
// Pass an empty function to remove it.
using ModalHook = std::function<void(CDialog& dialog, unsigned templateId)>;
void SetModalTestHook(ModalHook hook);

// For timing: called as every modal loop starts, the dialog on screen, before
// its background answers are awaited and before the modal test hook.
void SetShownTestHook(ModalHook hook);

// The framework's own message box (the refused-value message): template id and
// the id of its text.
inline constexpr unsigned IDD_FRAMEWORK_MESSAGE = 0xE001;
inline constexpr int IDC_FRAMEWORK_MESSAGE_TEXT = 0xFFFF;
int AfxMessageBox(std::u16string_view text);
