#include "window/board_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "core/announcement.h"
#include "core/board_relations.h"
#include "core/form.h"
#include "core/keyboard_placement.h"
#include "window/board_view.h"

namespace rukimo {

namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

// Everything the board shows to a reader, in reading order: the texts,
// the pictures, the answer slots. The magenta copy of the message at game
// clear repeats the message and is left out.
std::vector<ControlId> boardItems()
{
    std::vector<ControlId> ids{{Role::LblMsg}, {Role::LblLevel}, {Role::LblSeikai}, {Role::LblScore}};
    for (int i = 0; i < 2 * kPictures; ++i)
        ids.push_back({Role::Img1, i});
    for (int k = 0; k < kPictures; ++k)
        ids.push_back({Role::Img2, k});
    return ids;
}

// A leaf of the board's accessible tree: no object or children of its own,
// the board as its parent, its text read only.
class BoardLeaf : public QAccessibleInterface {
public:
    explicit BoardLeaf(BoardView* board) : board_(board) {}

    bool isValid() const override { return !board_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return isValid() ? board_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return isValid() ? QAccessible::queryAccessibleInterface(board_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<BoardView> board_;
};

// One text, picture or slot of the board. It has no object of its own: it
// reads its control from the game's model whenever it is asked.
class BoardItem final : public BoardLeaf, public QAccessibleValueInterface {
public:
    BoardItem(BoardView* board, ControlId id) : BoardLeaf(board), id_(id) {}

    ControlId id() const { return id_; }
    bool shown() const { return isValid() && readable(form(), id_); }
    // The keyboard's focus stands on this place of the board.
    bool focused() const
    {
        if (!isValid() || !board_->hasFocus())
            return false;
        const std::optional<ControlId> place = focusedPlace(board_->game());
        return place && *place == id_;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        // A place the keys reach tells the held picture, so that "where am I" does.
        case QAccessible::Name: return qt(focusable() ? placeName(board_->game(), id_) : spokenName(form(), id_));
        default: return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const Control& c = model();
        const QPoint topLeft = board_->mapToGlobal(QPoint(static_cast<int>(c.left), static_cast<int>(c.top)));
        return {topLeft, QSize(c.width, c.height)};
    }

    QAccessible::Role role() const override
    {
        if (!isValid())
            return QAccessible::NoRole;
        return model().kind == ControlKind::Label ? QAccessible::StaticText : QAccessible::Graphic;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !shown();
        s.readOnly = true;
        s.focusable = focusable();
        s.focused = focused();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && id_.role == Role::LblScore)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // The score as a value: the correct answers it shows, out of the
    // pictures in play.
    QVariant currentValue() const override
    {
        if (!isValid())
            return {};
        const std::optional<BoardResult> result = lastResult(form());
        return result ? result->right : 0;
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override
    {
        return isValid() ? QVariant(board_->game().form.state.lastCell + 1) : QVariant();
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const Form& form() const { return board_->game().form; }
    const Control& model() const { return control(form(), id_); }

    // The keys reach the panels at home and the slots while the board is
    // in the focus chain.
    bool focusable() const
    {
        return isValid() && board_->focusPolicy() != Qt::NoFocus &&
               (id_.role == Role::Img2 || (id_.role == Role::Img1 && id_.index < kPictures));
    }

    ControlId id_;
};

// What was last told about one item.
struct Told {
    bool shown = false;
    QString name;
};

// Tab gives the board the focus without a handler, and Qt tells assistive
// technology that the nameless board has it after anything the board could
// say as it takes it; so the board's place is told once that is done, as
// when an arrow moves it.
class FocusWatch final : public QObject {
public:
    explicit FocusWatch(BoardView* board) : QObject(board), board_(board) { board->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == board_ && event->type() == QEvent::FocusIn) {
            BoardView* board = board_;
            QMetaObject::invokeMethod(
                board, [board] { announceBoardChanges(*board); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    BoardView* board_;
};

// What the board has just said, as a notice of its own. Screen readers
// speak a notice as it appears, wherever the focus is, while they keep
// silent about a label whose text changes away from the focus. It stands
// outside the board's children, so that reading the board does not meet
// the message twice.
class BoardNotice final : public BoardLeaf {
public:
    explicit BoardNotice(BoardView* board) : BoardLeaf(board) {}

    void say(const QString& words)
    {
        words_ = words;
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? words_ : QString(); }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const Control& message = board_->game().form.controls.lblMsg;
        return {board_->mapToGlobal(QPoint(static_cast<int>(message.left), static_cast<int>(message.top))),
                QSize(message.width, message.height)};
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    QString words_;
};

// The board view: its children are the items it shows, then the buttons.
class BoardAccessible final : public QAccessibleWidget {
public:
    explicit BoardAccessible(BoardView* board) : QAccessibleWidget(board, QAccessible::Client)
    {
        for (ControlId id : boardItems()) {
            auto* item = new BoardItem(board, id);
            QAccessible::registerAccessibleInterface(item);
            items_.push_back(item);
            told_.push_back(tell(*item));
        }
        notice_ = new BoardNotice(board);
        QAccessible::registerAccessibleInterface(notice_);
        said_ = snapshotOf(board->game(), board->hasFocus());
        focusWatch_ = new FocusWatch(board);
    }

    ~BoardAccessible() override
    {
        for (BoardItem* item : items_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(notice_));
        delete focusWatch_.data();
    }

    int childCount() const override
    {
        return static_cast<int>(shownItems().size()) + QAccessibleWidget::childCount();
    }

    QAccessibleInterface* child(int index) const override
    {
        const std::vector<BoardItem*> shown = shownItems();
        const auto count = static_cast<int>(shown.size());
        if (index < 0)
            return nullptr;
        if (index < count)
            return shown[static_cast<std::size_t>(index)];
        return QAccessibleWidget::child(index - count);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<BoardItem*> shown = shownItems();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == child)
                return static_cast<int>(i);
        }
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : widgetIndex + static_cast<int>(shown.size());
    }

    // The buttons lie above the board; below them, the topmost shown
    // control under the point decides, as it does for the mouse, passing
    // over what a reader does not meet (an answered picture on its slot).
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (QAccessibleInterface* button = QAccessibleWidget::childAt(x, y))
            return button;
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        const Form& form = board()->game().form;
        for (ControlId id : stackingTopToBottom()) {
            const Control& c = control(form, id);
            if (!c.shown || c.kind == ControlKind::PushButton ||
                !c.contains(static_cast<float>(local.x()), static_cast<float>(local.y())))
                continue;
            BoardItem* item = itemOf(id);
            if (item && !item->shown())
                continue;
            return item;
        }
        return nullptr;
    }

    // The keyboard's place on the board, while the board has the focus.
    QAccessibleInterface* focusChild() const override
    {
        for (BoardItem* item : items_) {
            if (item->focused())
                return item;
        }
        return QAccessibleWidget::focusChild();
    }

    // Tells what the last handler changed: to the tree, a new name on any item, the score's value, children that came
    // or went; to the player, what the announcement rule says of the board before and after, the focus on a new place
    // and a notice. (Qt 6.4 sends a changed name without the name itself, which Orca cannot speak even for the
    // focus.)
    void announce()
    {
        bool childrenChanged = false;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            BoardItem* item = items_[i];
            const Told now = tell(*item);
            Told& before = told_[i];
            childrenChanged = childrenChanged || now.shown != before.shown;
            if (now.shown && now.name != before.name) {
                QAccessibleEvent named(item, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&named);
                if (item->id().role == Role::LblScore) {
                    QAccessibleValueChangeEvent valued(item, item->currentValue());
                    QAccessible::updateAccessibility(&valued);
                }
            }
            before = now;
        }
        if (childrenChanged) {
            QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reordered);
        }

        BoardSnapshot now = snapshotOf(board()->game(), board()->hasFocus());
        const Announcement said = announcement(said_, now);
        said_ = std::move(now);
        if (said.focus) {
            if (BoardItem* item = itemOf(*said.focus)) {
                QAccessibleEvent focus(item, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        }
        QStringList notice;
        for (const std::string& line : said.notice)
            notice << qt(line);
        if (!notice.isEmpty())
            notice_->say(notice.join(QLatin1Char('\n')));
    }

private:
    static Told tell(const BoardItem& item) { return {item.shown(), item.text(QAccessible::Name)}; }

    const BoardView* board() const { return static_cast<const BoardView*>(widget()); }

    // The shown items: the texts, then in reading order the pictures on the
    // left grid, those on the answer grid, and the slots.
    std::vector<BoardItem*> shownItems() const
    {
        const Form& form = board()->game().form;
        std::vector<ControlId> texts, home, answerGrid, answerSlots;
        for (const BoardItem* item : items_) {
            const ControlId id = item->id();
            if (!readable(form, id))
                continue;
            if (id.role == Role::Img1)
                (onAnswerGrid(control(form, id)) ? answerGrid : home).push_back(id);
            else if (id.role == Role::Img2)
                answerSlots.push_back(id);
            else
                texts.push_back(id);
        }
        std::vector<BoardItem*> shown;
        for (const std::vector<ControlId>& group :
             {texts, inReadingOrder(form, home), inReadingOrder(form, answerGrid),
              inReadingOrder(form, answerSlots)}) {
            for (ControlId id : group)
                shown.push_back(itemOf(id));
        }
        return shown;
    }

    BoardItem* itemOf(ControlId id) const
    {
        for (BoardItem* item : items_) {
            if (item->id() == id)
                return item;
        }
        return nullptr;
    }

    std::vector<BoardItem*> items_;
    std::vector<Told> told_;
    BoardNotice* notice_ = nullptr;
    BoardSnapshot said_;  // the board as it stood when last told
    QPointer<FocusWatch> focusWatch_;
};

QAccessibleInterface* boardFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(BoardView::staticMetaObject.className()) && object && object->isWidgetType())
        return new BoardAccessible(static_cast<BoardView*>(object));
    return nullptr;
}

}  // namespace

void installBoardAccessibility()
{
    QAccessible::installFactory(boardFactory);
}

void announceBoardChanges(BoardView& board)
{
    if (!QAccessible::isActive())
        return;
    if (auto* accessible = dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(&board)))
        accessible->announce();
}

}  // namespace rukimo
