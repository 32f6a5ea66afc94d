/*
 * Runs template-built dialogs on Qt windows. DoModal and Create share CreateWindowFromTemplate and
 * InitialiseWindow; DoModal then enters a nested event loop that EndDialog leaves, while Create
 * returns to its caller. Control events enter through Dispatch, which looks for a bound handler
 * and holds back a requested destruction until the outermost handler has returned. Background
 * answers travel through the event queue and find their dialog by a weak token that goes with the
 * window. The test hooks and the list of running modal dialogs are shared by the whole process
 * without locking, so they belong to the GUI thread.
 */
#include "platform/ui/Dialog.h"

#include "platform/i18n/UserText.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/Images.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Render.h"
#include "platform/ui/SessionEnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

namespace ui::detail {
bool NoDisplay();
void EnsureApplication();
bool ModalTestHookInstalled();
}  // namespace ui::detail

namespace {

ModalHook& TestHook()
{
    static ModalHook hook;
    return hook;
}

ModalHook& ShownHook()
{
    static ModalHook hook;
    return hook;
}

// How long the modal test hook waits for a dialog's background answers.
constexpr int kAnswerWaitMs = 30000;

// The dialogs whose modal loops are running, innermost last.
std::vector<CDialog*>& ModalDialogs()
{
    static std::vector<CDialog*> running;
    return running;
}

// A null icon gives an empty QIcon. Otherwise each decoded image of the group becomes a pixmap of
// the same icon, from which Qt picks a fitting size.
QIcon IconOf(HICON icon)
{
    QIcon result;
    if (!icon)
        return result;
    for (const QImage& image : ui::detail::DecodeIconGroup(icon->data, icon->size))
        result.addPixmap(QPixmap::fromImage(image));
    return result;
}

}  // namespace

void SetModalTestHook(ModalHook hook)
{
    TestHook() = std::move(hook);
}

void SetShownTestHook(ModalHook hook)
{
    ShownHook() = std::move(hook);
}

bool ui::detail::ModalTestHookInstalled()
{
    return static_cast<bool>(TestHook());
}

// Keeps a reference to the template, not a copy, so the template must outlive the dialog.
CDialog::CDialog(const DialogTemplate& dialogTemplate) : m_template(dialogTemplate) {}

// A window still open here is deleted at once, without the Destroy dispatch of DestroyWindowNow.
// m_pAlive is declared after m_window and so is released before it, which makes late background
// answers find no dialog.
CDialog::~CDialog()
{
    if (m_window) {
        m_window->DetachOwner();
        m_window->DetachControls();
    }
}

BOOL CDialog::CreateWindowFromTemplate(CDialog* pParent)
{
    if (m_window)
        return FALSE;
    ui::detail::EnsureApplication();
    QWidget* parent = pParent && pParent->m_window ? pParent->m_window.get() : nullptr;
    m_window = std::make_unique<ui::detail::DialogWindow>(*this, m_template, parent);
    m_systemMenu = (m_template.style & DS_SYSMENU) ? std::make_unique<CMenu>() : nullptr;
    // The state of an earlier run is cleared before OnInitDialog runs, because OnInitDialog may
    // itself call EndDialog and that must not be overwritten.
    m_ending = false;
    m_destroyPending = false;
    m_result = 0;
    if (m_bigIcon || m_smallIcon)
        m_window->setWindowIcon(IconOf(m_bigIcon ? m_bigIcon : m_smallIcon));
    return TRUE;
}

void CDialog::InitialiseWindow(bool show)
{
    ui::detail::DialogWindow* window = m_window.get();
    if (m_template.style & DS_CENTER)
        window->Centre();
    const BOOL focusFirst = OnInitDialog();
    // OnInitDialog may have ended the dialog or destroyed its window; showing it or moving the
    // focus would then act on a dialog that is already over.
    if (!m_window || m_ending)
        return;
    if (show)
        window->show();
    if (focusFirst)
        window->FocusFirstControl();
}

int CDialog::DoModal()
{
    ui::detail::EnsureApplication();
    if (ui::detail::NoDisplay() && !TestHook()) {
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        std::fprintf(stderr,
                     "%s: no display to show a window on ($DISPLAY and $WAYLAND_DISPLAY are unset); "
                     "run it on a desktop, or under a virtual one: xvfb-run %s\n",
                     qPrintable(program), qPrintable(program));
        return -1;
    }
    // The session is ending: a dialog asked for now would hold it up.
    if (ui::EndRequestSignal() != 0)
        return IDCANCEL;
    if (!CreateWindowFromTemplate(nullptr))
        return -1;
    m_window->setWindowModality(Qt::ApplicationModal);
    InitialiseWindow(true);
    // When OnInitDialog has already called EndDialog, no loop is started and the code it gave is
    // returned below.
    if (m_window && !m_ending) {
        QEventLoop loop;
        m_window->SetLoop(&loop);
        // The hook runs from inside the loop, so that nested dialogs nest for real.
        QMetaObject::invokeMethod(
            &loop,
            [this] {
                m_bShown = true;
                if (const ModalHook shown = ShownHook())
                    shown(*this, m_template.id);
                const ModalHook hook = TestHook();
                if (hook) {
                    // An answer handled during this wait may end the dialog, so m_ending is
                    // checked again before the hook is called.
                    AwaitAnswers();
                    if (m_ending)
                        return;
                }
                ui::RenderOnModalIfAsked(*this);
                if (!hook)
                    return;
                hook(*this, m_template.id);
                if (!m_ending) {
                    std::fprintf(stderr, "modal test hook left dialog %u open; ended with -1\n", m_template.id);
                    EndDialog(-1);
                }
            },
            Qt::QueuedConnection);
        // Calling EndDialog before exec would not stop the loop, because exec clears an earlier
        // exit request; that is why the branch below skips exec altogether. The queued call above
        // is then dropped along with the loop object.
        ModalDialogs().push_back(this);
        // The end may have been asked for while the dialog initialised itself.
        if (ui::EndRequestSignal() != 0)
            EndDialog(IDCANCEL);
        else
            loop.exec(QEventLoop::DialogExec);
        ModalDialogs().erase(std::find(ModalDialogs().begin(), ModalDialogs().end(), this));
        // The loop is a local object about to disappear, so the window must not keep its address.
        // The window itself may already have been destroyed by a handler.
        if (m_window)
            m_window->SetLoop(nullptr);
    }
    // Read before the window goes, since a Destroy handler could call EndDialog and change
    // m_result.
    const int result = m_result;
    DestroyWindowNow();
    return result;
}

void CDialog::RunInBackground(std::function<BOOL()> work, std::function<void(BOOL)> done)
{
    if (!m_window)
        return;
    // One token serves all the answers of a window. DestroyWindowNow drops it, so work begun in
    // one run cannot report to a later run of the same object.
    if (!m_pAlive)
        m_pAlive = std::make_shared<CDialog*>(this);
    ++m_nPendingAnswers;
    try {
        std::thread([work, alive = std::weak_ptr<CDialog*>(m_pAlive), done]() {
            BOOL answer = FALSE;
            // An exception leaving a thread function would terminate the process; here it leaves
            // the answer at FALSE.
            try {
                answer = work();
            } catch (...) {
            }
            DeliverAnswer(alive, done, answer);
        }).detach();
    } catch (const std::system_error&) {
        --m_nPendingAnswers;
        done(work());  // no thread to spare: the answer is waited for here
    }
}

// Called on the worker thread. Posting to the application object makes the lambda run on the GUI
// thread, the only place where the token is turned back into a dialog.
void CDialog::DeliverAnswer(std::weak_ptr<CDialog*> alive, std::function<void(BOOL)> done, BOOL answer)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::move(alive), done = std::move(done), answer] {
            const std::shared_ptr<CDialog*> dialog = alive.lock();
            if (!dialog)
                return;
            // Not before the dialog is on screen and its loop runs: behind that in the queue.
            if (!(*dialog)->m_bShown) {
                DeliverAnswer(alive, done, answer);
                return;
            }
            // Counted off before done runs: done may destroy the window, which sets the count to
            // 0, and a decrement after that would leave -1.
            --(*dialog)->m_nPendingAnswers;
            if (!(*dialog)->m_ending)
                done(answer);
        },
        Qt::QueuedConnection);
}

void CDialog::AwaitAnswers()
{
    QElapsedTimer waited;
    waited.start();
    // Answers arrive as queued events, so waiting means processing events. EndDialog alone does
    // not stop the wait; destroying the window does, as it also clears the count.
    while (m_nPendingAnswers > 0 && m_window && !waited.hasExpired(kAnswerWaitMs))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (m_nPendingAnswers > 0)
        std::fprintf(stderr, "dialog %u: background answers still missing after %d ms\n", m_template.id, kAnswerWaitMs);
}

void ui::detail::CancelModalDialogs()
{
    // The toolkit's own dialogs (the print dialog) first: ours wait for their loops to return.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && !qobject_cast<ui::detail::DialogWindow*>(dialog))
            dialog->reject();
    }
    // Works on a copy, so changes to the running list cannot disturb the iteration. With A running
    // and B opened from it, B is ended first, then A; A's loop can only return after B's has.
    const std::vector<CDialog*> running = ModalDialogs();
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        (*it)->EndDialog(IDCANCEL);
}

// Records the result, hides the window and asks the loop to exit, but destroys nothing: a handler
// can still read controls after calling it. When called twice, the later result wins. Without a
// loop, the hidden window stays until DestroyWindow.
void CDialog::EndDialog(int nResult)
{
    m_result = nResult;
    m_ending = true;
    if (!m_window)
        return;
    m_window->hide();
    if (QEventLoop* loop = m_window->Loop())
        loop->exit(nResult);
}

BOOL CDialog::IsEnding() const
{
    return m_ending ? TRUE : FALSE;
}

BOOL CDialog::Create(CDialog* pParent)
{
    if (!CreateWindowFromTemplate(pParent))
        return FALSE;
    InitialiseWindow((m_template.style & DS_VISIBLE) != 0);
    // Set even when the window stays hidden, so that background answers are delivered to it as
    // well.
    m_bShown = true;
    return m_window ? TRUE : FALSE;
}

BOOL CDialog::DestroyWindow()
{
    // A second request while the first is still pending returns FALSE.
    if (!m_window || m_destroyPending)
        return FALSE;
    if (m_dispatchDepth > 0) {
        // Called from one of this dialog's own handlers: the window goes once the
        // handler has returned.
        m_destroyPending = true;
        m_window->hide();
        return TRUE;
    }
    DestroyWindowNow();
    return TRUE;
}

void CDialog::DestroyWindowNow()
{
    if (!m_window)
        return;
    // Destroy handlers run first, while the controls can still be reached. This bypasses Dispatch
    // on purpose: with m_destroyPending still set, FinishDispatch would reach depth 0 and enter
    // this method again.
    DispatchBinding(Notify::Destroy, 0);
    m_window->DetachControls();
    m_window->DetachOwner();
    m_window->hide();
    // The toolkit may still be inside one of the window's event handlers (a click
    // that ended a modeless dialog): it deletes the window once that has returned.
    ui::detail::DialogWindow* window = m_window.release();
    window->setParent(nullptr);
    window->deleteLater();
    m_systemMenu.reset();
    m_destroyPending = false;
    // Answers still under way find the token expired and never count themselves off, so the count
    // is reset here.
    m_pAlive.reset();
    m_nPendingAnswers = 0;
    m_bShown = false;
}

BOOL CDialog::IsWindow() const
{
    return m_window && !m_destroyPending ? TRUE : FALSE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_window)
        return FALSE;
    CDataExchange dx(*this, bSaveAndValidate);
    DoDataExchange(dx);
    return dx.Failed() ? FALSE : TRUE;
}

void CDialog::ShowWindow(int nCmdShow)
{
    if (!m_window)
        return;
    if (nCmdShow == SW_HIDE)
        m_window->hide();
    else
        m_window->show();
}

BOOL CDialog::IsWindowVisible() const
{
    return m_window && m_window->isVisible() ? TRUE : FALSE;
}

void CDialog::EnableWindow(BOOL bEnable)
{
    if (m_window)
        m_window->SetPageEnabled(bEnable != FALSE);
}

std::u16string CDialog::GetWindowText() const
{
    return m_window ? ui::detail::FromQString(m_window->windowTitle()) : std::u16string();
}

void CDialog::SetWindowText(std::u16string_view text)
{
    if (m_window)
        m_window->setWindowTitle(ui::detail::ToQString(text));
}

void CDialog::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    (bBigIcon ? m_bigIcon : m_smallIcon) = hIcon;
    if (m_window)
        m_window->setWindowIcon(IconOf(m_bigIcon ? m_bigIcon : m_smallIcon));
}

HICON CDialog::GetIcon(BOOL bBigIcon) const
{
    return bBigIcon ? m_bigIcon : m_smallIcon;
}

BOOL CDialog::MapDialogRect(RECT& rect) const
{
    if (!m_window)
        return FALSE;
    const ui::detail::DialogUnits& units = m_window->Units();
    rect = {units.X(rect.left), units.Y(rect.top), units.X(rect.right), units.Y(rect.bottom)};
    return TRUE;
}

RECT CDialog::GetClientRect() const
{
    return m_window ? RECT{0, 0, m_window->width(), m_window->height()} : RECT{};
}

CWnd CDialog::GetDlgItem(int nId) const
{
    return CWnd(m_window ? m_window->Slot(nId) : nullptr);
}

std::u16string CDialog::GetDlgItemText(int nId) const
{
    return GetDlgItem(nId).GetWindowText();
}

void CDialog::SetDlgItemText(int nId, std::u16string_view text)
{
    GetDlgItem(nId).SetWindowText(text);
}

UINT CDialog::IsDlgButtonChecked(int nId) const
{
    return static_cast<UINT>(CButton(GetDlgItem(nId)).GetCheck());
}

// SetFocus is not const, so it is called on a copy, which shares the same slot.
void CDialog::GotoDlgCtrl(const CWnd& control)
{
    CWnd(control).SetFocus();
}

void CDialog::SetDefID(int nId)
{
    if (m_window)
        m_window->SetDefaultId(nId);
}

// The argument is ignored. The menu belongs to the dialog and is made anew with each window, so
// neither the pointer nor added items carry over to the next run.
CMenu* CDialog::GetSystemMenu(BOOL)
{
    return m_window ? m_systemMenu.get() : nullptr;
}

void CDialog::Bind(Notify notify, int nId, std::function<void()> handler)
{
    m_bindings.push_back({notify, nId, std::move(handler)});
}

// The first matching binding in Bind order handles the notification; a later duplicate is never
// reached.
BOOL CDialog::DispatchBinding(Notify notify, int nId)
{
    for (const Binding& binding : m_bindings) {
        if (binding.notify == notify && binding.id == nId) {
            // Copied because the handler may call Bind, which can reallocate m_bindings and
            // destroy the function while it runs.
            const std::function<void()> handler = binding.handler;
            handler();
            return TRUE;
        }
    }
    return FALSE;
}

// A Clicked handler bound to IDOK or IDCANCEL replaces OnOK or OnCancel, which then run only if
// the handler calls them.
void CDialog::DispatchCommand(int nId)
{
    if (DispatchBinding(Notify::Clicked, nId))
        return;
    if (nId == IDOK)
        OnOK();
    else if (nId == IDCANCEL)
        OnCancel();
}

void CDialog::Dispatch(Notify notify, int nId)
{
    ++m_dispatchDepth;
    if (notify == Notify::Clicked)
        DispatchCommand(nId);
    else
        DispatchBinding(notify, nId);
    FinishDispatch();
}

// Only the outermost dispatch destroys the window. If a handler sends a command whose own handler
// calls DestroyWindow, the depth is 2 at that point; the return to 1 does nothing, and the return
// to 0 destroys it.
void CDialog::FinishDispatch()
{
    if (--m_dispatchDepth == 0 && m_destroyPending)
        DestroyWindowNow();
}

void CDialog::SendCommand(int nId)
{
    Dispatch(Notify::Clicked, nId);
}

void CDialog::SendSysCommand(UINT nId)
{
    ++m_dispatchDepth;
    OnSysCommand(nId);
    FinishDispatch();
}

// An override that does not call this version gets neither the template's list entries nor the
// initial transfer of values to the controls.
BOOL CDialog::OnInitDialog()
{
    // The template's list entries go in before the values are shown.
    for (const ControlTemplate& control : m_template.controls) {
        for (const char16_t* entry : control.entries) {
            const std::u16string shown = i18n::TranslatedText(entry);
            if (control.kind == ControlKind::CheckListBox)
                CCheckListBox(GetDlgItem(control.id)).AddString(shown);
            else
                CComboBox(GetDlgItem(control.id)).AddString(shown);
        }
    }
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint(CPaintDC&) {}

void CDialog::OnSysCommand(UINT nId)
{
    // The low four bits are masked off, as Windows reserves them in system commands: 0xF063 counts
    // as SC_CLOSE (0xF060) too. Going through SendCommand lets a handler bound to IDCANCEL take
    // the close request.
    if ((nId & 0xFFF0) == SC_CLOSE)
        SendCommand(IDCANCEL);
}
