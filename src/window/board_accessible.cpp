#include "window/board_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/form.h"
#include "window/board_view.h"

namespace rukimo {

namespace {

constexpr std::string_view kPictureOf = "の絵";   // 「ライオンの絵」: the picture of a lion
constexpr std::string_view kSlotOf = "の解答欄";  // 「ライオンの解答欄」: the slot named ライオン
constexpr std::string_view kSlot = "解答欄";
constexpr std::string_view kEmptySlot = "空き";

QString qt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The shown name label standing under a frame, if any.
const Control* nameUnder(const Controls& c, const Control& frame)
{
    for (const auto* labels : {&c.lbl1, &c.lbl2}) {
        for (const Control& label : *labels) {
            if (label.shown && !label.caption.empty() && label.left == frame.left &&
                label.top == frame.top + kLabelDrop)
                return &label;
        }
    }
    return nullptr;
}

// The panel lying on an answer slot, if any.
const Control* panelOn(const Controls& c, const Control& slot)
{
    for (std::size_t i = 0; i < kPictures; ++i) {
        const Control& panel = c.img1[i];
        if (panel.shown && panel.left == slot.left && panel.top == slot.top)
            return &panel;
    }
    return nullptr;
}

// Picture i shows the subject of name i, whatever name the deal gave it.
QString pictureName(const Form1State& state, const Control& frame)
{
    if (frame.picture < 0 || frame.picture >= kPictures)
        return {};
    return qt(state.nameList[static_cast<std::size_t>(frame.picture)]) + qt(kPictureOf);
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

// One text, picture or slot of the board. It has no object of its own: it
// reads its control from the game's model whenever it is asked.
class BoardItem final : public QAccessibleInterface, public QAccessibleValueInterface {
public:
    BoardItem(BoardView* board, ControlId id) : board_(board), id_(id) {}

    ControlId id() const { return id_; }
    bool shown() const { return isValid() && model().shown; }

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

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return name();
        if (t == QAccessible::Description)
            return description();
        return {};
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
        return qt(model().caption).section(QLatin1Char('/'), 0, 0).trimmed().toInt();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override
    {
        return isValid() ? QVariant(board_->game().form.state.lastCell + 1) : QVariant();
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const Controls& controls() const { return board_->game().form.controls; }
    const Form1State& gameState() const { return board_->game().form.state; }
    const Control& model() const { return control(board_->game().form, id_); }

    QString name() const
    {
        const Control& c = model();
        switch (id_.role) {
        case Role::LblMsg: return qt(c.caption).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        case Role::LblScore: return qt(c.caption).trimmed();
        case Role::Img1: return pictureName(gameState(), c);
        case Role::Img2: {
            const Control* label = nameUnder(controls(), c);
            return label ? qt(label->caption) + qt(kSlotOf) : qt(kSlot);
        }
        default: return qt(c.caption);
        }
    }

    QString description() const
    {
        const Control& c = model();
        if (id_.role == Role::Img1) {
            const Control* label = nameUnder(controls(), c);
            return label ? qt(label->caption) : QString();
        }
        if (id_.role == Role::Img2) {
            const Control* panel = panelOn(controls(), c);
            return panel ? pictureName(gameState(), *panel) : qt(kEmptySlot);
        }
        return {};
    }

    QPointer<BoardView> board_;
    ControlId id_;
};

// What was last told about one item.
struct Told {
    bool shown = false;
    QString name;
    QString description;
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
    }

    ~BoardAccessible() override
    {
        for (BoardItem* item : items_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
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
    // control under the point decides, as it does for the mouse.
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
            for (BoardItem* item : items_) {
                if (item->id() == id)
                    return item;
            }
            return nullptr;
        }
        return nullptr;
    }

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
            if (now.shown && now.description != before.description) {
                QAccessibleEvent described(item, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&described);
            }
            before = now;
        }
        if (childrenChanged) {
            QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reordered);
        }
    }

private:
    static Told tell(const BoardItem& item)
    {
        return {item.shown(), item.text(QAccessible::Name), item.text(QAccessible::Description)};
    }

    const BoardView* board() const { return static_cast<const BoardView*>(widget()); }

    // The shown items in reading order: the texts, the pictures on the
    // left grid, those on the answer grid, then the slots, each grid row
    // by row.
    std::vector<BoardItem*> shownItems() const
    {
        std::vector<BoardItem*> shown;
        for (BoardItem* item : items_) {
            if (item->shown())
                shown.push_back(item);
        }
        const Form& form = board()->game().form;
        auto place = [&form](const BoardItem* item) {
            const ControlId id = item->id();
            const Control& c = control(form, id);
            const int group = id.role == Role::Img1 ? (c.left > kAnswerGridLeft ? 2 : 1) : id.role == Role::Img2 ? 3 : 0;
            return std::tuple(group, group == 0 ? 0.0f : c.top, group == 0 ? 0.0f : c.left);
        };
        std::stable_sort(shown.begin(), shown.end(),
                         [&place](const BoardItem* a, const BoardItem* b) { return place(a) < place(b); });
        return shown;
    }

    std::vector<BoardItem*> items_;
    std::vector<Told> told_;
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
