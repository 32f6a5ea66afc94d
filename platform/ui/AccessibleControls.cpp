#include "platform/ui/AccessibleControls.h"

#include "platform/ui/DialogWindow.h"
#include "platform/ui/FocusWheelComboBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>

#include <vector>

namespace ui::detail {

namespace {

class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        const QString current = Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText();
        if (t == QAccessible::Value)
            return current;
        if (t == QAccessible::Name && Combo()->accessibleName().isEmpty())
            return current;
        return QAccessibleWidget::text(t);
    }

    // The entries' list, and the edit field of a box that has one.
    int childCount() const override { return Combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->isEditable())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == Combo()->view())
            return 0;
        return Combo()->isEditable() && child->object() == Combo()->lineEdit() ? 1 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

// One entry of a check list: a check box without a widget of its own.
class CheckListEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CheckListEntryAccessible(QListWidget* list, int row) : m_list(list), m_index(list->model()->index(row, 0)) {}

    bool IsFor(int row) const { return m_index.isValid() && m_index.row() == row; }

    bool isValid() const override { return m_list && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_index.data(Qt::DisplayRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_list->visualRect(m_index);
        return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.checkable = true;
        state.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        state.disabled = !Enabled();
        state.focusable = true;
        state.invisible = !m_list->isVisible() || !m_list->viewport()->rect().intersects(m_list->visualRect(m_index));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return Enabled() ? QStringList{toggleAction()} : QStringList{}; }
    void doAction(const QString& action) override
    {
        if (action != toggleAction() || !Enabled())
            return;
        QListWidgetItem* item = m_list->item(m_index.row());
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool Enabled() const
    {
        return isValid() && m_list->isEnabled() && (m_list->model()->flags(m_index) & Qt::ItemIsEnabled);
    }

    QPointer<QListWidget> m_list;
    QPersistentModelIndex m_index;
};

class CheckListAccessible : public QAccessibleWidget {
public:
    explicit CheckListAccessible(QListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~CheckListAccessible() override
    {
        for (QAccessible::Id id : m_entries) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return List()->count(); }

    // Entries keep their interface (and id, which the bus knows them by) while
    // they stay at their row; a list filled anew gets new ones.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= List()->count())
            return nullptr;
        if (m_entries.size() < static_cast<std::size_t>(List()->count()))
            m_entries.resize(List()->count(), 0);
        QAccessible::Id& id = m_entries[index];
        auto* entry = id ? static_cast<CheckListEntryAccessible*>(QAccessible::accessibleInterface(id)) : nullptr;
        if (entry && entry->IsFor(index))
            return entry;
        if (id)
            QAccessible::deleteAccessibleInterface(id);
        entry = new CheckListEntryAccessible(List(), index);
        id = QAccessible::registerAccessibleInterface(entry);
        return entry;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i] && QAccessible::accessibleInterface(m_entries[i]) == child)
                return static_cast<int>(i);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = List()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = List()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    QListWidget* List() const { return static_cast<QListWidget*>(widget()); }

    mutable std::vector<QAccessible::Id> m_entries;
};

bool IsDialogControl(const QObject* object)
{
    return object && qobject_cast<const DialogWindow*>(object->parent());
}

QAccessibleInterface* CreateAccessible(const QString&, QObject* object)
{
    if (auto* combo = qobject_cast<FocusWheelComboBox*>(object))
        return new ComboBoxAccessible(combo);
    if (auto* list = qobject_cast<QListWidget*>(object); list && IsDialogControl(list))
        return new CheckListAccessible(list);
    return nullptr;
}

}  // namespace

void InstallAccessibleControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(CreateAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace ui::detail
