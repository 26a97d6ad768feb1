/*
 * Gives Qt widgets the properties, events and errors of Visual Basic controls. Each control class
 * here is both a Qt widget and a Control, which reaches that widget through self_ for the shared
 * properties and converts between twips and pixels. Qt signals and overridden events end in Fire,
 * which runs the handler, if one is set, through SafeCall under its Visual Basic name. Button
 * clicks pass through RunClick first, so that other user input is held off while the handler
 * works. Timer is a plain QObject and calls SafeCall itself.
 */
#include "platform/forms/Controls.h"
#include "platform/forms/Commands.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormsInternal.h"
#include "platform/forms/Handlers.h"
#include "platform/vb/VbError.h"
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QToolButton>

namespace tb::forms {

QColor SystemButtonFace() { return QApplication::palette().color(QPalette::Button); }
QColor SystemWindow() { return QApplication::palette().color(QPalette::Base); }
// Visual Basic keeps red in the lowest byte and blue in the third: 0xFF8000 gives red 0, green
// 128, blue 255. Bits above the third byte are ignored.
QColor VbColor(long bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// The reverse packing; the colour's transparency is lost.
long ToVbColor(const QColor &c) { return c.red() | (c.green() << 8) | (long(c.blue()) << 16); }

QPixmap LoadPicture(const QString &path)
{
    QPixmap p;
    // An empty path or a file that cannot be loaded gives a null picture, not an error.
    if (!path.isEmpty())
        p.load(path);
    return p;
}

// ---- Control --------------------------------------------------------------------------------

Control::Control(QWidget *self) : self_(self)
{
    // Controls are drawn with the window's font (Tahoma mapped to an installed face).
    self_->setAutoFillBackground(false);
}

Control::~Control() = default;

QString Control::Name() const { return self_->objectName(); }

Form *Control::Parent() const
{
    // The nearest form wins, so a control in a frame on an MDI child finds the child and not the
    // main window. Null while the control stands in no form.
    for (QWidget *w = self_->parentWidget(); w; w = w->parentWidget())
        if (auto *f = qobject_cast<Form *>(w))
            return f;
    return nullptr;
}

int Control::Left() const { return ToTwips(self_->x()); }
int Control::Top() const { return ToTwips(self_->y()); }
int Control::Width() const { return ToTwips(self_->width()); }
int Control::Height() const { return ToTwips(self_->height()); }
// The single setters pass the other coordinate on in pixels, so changing one side never rounds the
// other through twips.
void Control::SetLeft(int t) { self_->move(ToPixels(t), self_->y()); }
void Control::SetTop(int t) { self_->move(self_->x(), ToPixels(t)); }
void Control::SetWidth(int t) { self_->resize(std::max(0, ToPixels(t)), self_->height()); }
void Control::SetHeight(int t) { self_->resize(self_->width(), std::max(0, ToPixels(t))); }

void Control::Move(int left, int top, int width, int height)
{
    // A negative width or height means "keep the present size", while zero is a real size. Place
    // and size go to the widget in one call, so it is never seen moved but not yet resized.
    const int w = width < 0 ? self_->width() : ToPixels(width);
    const int h = height < 0 ? self_->height() : ToPixels(height);
    self_->setGeometry(ToPixels(left), ToPixels(top), std::max(0, w), std::max(0, h));
}

// isHidden tells the control's own setting; isVisible would also be false while its window or a
// parent is not shown.
bool Control::Visible() const { return !self_->isHidden(); }
void Control::SetVisible(bool v) { self_->setVisible(v); }
bool Control::Enabled() const { return self_->isEnabled(); }
void Control::SetEnabled(bool e) { self_->setEnabled(e); }
QString Control::ToolTipText() const { return self_->toolTip(); }
void Control::SetToolTipText(const QString &t) { self_->setToolTip(t); }

// Which palette colour counts as the background is up to the control's class, through BackRole.
QColor Control::BackColor() const { return self_->palette().color(BackRole()); }

void Control::SetBackColor(const QColor &c)
{
    QPalette p = self_->palette();
    p.setColor(BackRole(), c);
    self_->setPalette(p);
    // The constructor turned background filling off, so a colour in the Window role would not be
    // painted without this.
    if (BackRole() == QPalette::Window)
        self_->setAutoFillBackground(true);
}

QColor Control::ForeColor() const { return self_->palette().color(QPalette::WindowText); }

void Control::SetForeColor(const QColor &c)
{
    // Qt's widgets draw their text with different roles: labels with WindowText, edit boxes with
    // Text, buttons with ButtonText. Setting all three makes one call work for each, and lets
    // ForeColor read just the first.
    QPalette p = self_->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    self_->setPalette(p);
}

void Control::SetFont(const QString &family, double points, bool bold)
{
    // Built from scratch, so italic or underline set earlier is lost; SetFontBold changes a copy
    // of the present font and keeps the rest.
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    self_->setFont(f);
}

void Control::SetFontBold(bool bold)
{
    QFont f = self_->font();
    f.setBold(bold);
    self_->setFont(f);
}

bool Control::TabStop() const { return self_->focusPolicy() & Qt::TabFocus; }
void Control::SetTabStop(bool t)
{
    // Taking the tab stop away leaves focus by mouse click, but a control that took no focus at
    // all is not given any.
    self_->setFocusPolicy(t ? Qt::StrongFocus : (self_->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus));
}

bool Control::SetFocus()
{
    // No handler runs for a control that cannot take the focus. The hidden test is the control's
    // own, so focus can be set before the window is shown.
    if (self_->isHidden() || !self_->isEnabled())
        return false;
    Form *f = Parent();
    // The count is taken before the handlers run, and one move is allowed for this call. Starting
    // from 4, a count of 5 is this move alone; 6 means a handler has moved the focus since, and
    // setting it here would take it back.
    const int moves = f ? f->FocusMoves() : 0;
    // The form hears of the move before Qt makes it, and may refuse it; then the focus stays where
    // it was.
    if (f && !f->NotifyFocus(self_))
        return false;
    // A LostFocus handler that moved the focus on itself has the last word.
    if (f && f->FocusMoves() > moves + 1)
        return true;
    self_->setFocus(Qt::OtherFocusReason);
    return true;
}

// Paints at once instead of waiting for the event loop, so progress shows even while a handler is
// busy.
void Control::Refresh() { self_->repaint(); }

QString Control::HandlerName(const char *eventName) const
{
    // The handler's Visual Basic name: the control "cmdOk" with "Click" gives "cmdOk_Click".
    return Name() + QLatin1Char('_') + QLatin1String(eventName);
}

void Control::Fire(const std::function<void()> &ev, const char *eventName)
{
    if (ev)
        SafeCall(HandlerName(eventName), ev);
}

// ---- CommandButton --------------------------------------------------------------------------

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent), Control(this)
{
    // In a dialog Qt would otherwise make whichever button has the focus the default one, and
    // Enter would press it.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    // Covers the mouse and the space bar; the access key takes its own way through event.
    connect(this, &QPushButton::clicked, this, [this] { RunClick(); });
}

void CommandButton::RunClick()
{
    // Lives until the handler has returned. A click let through by a repaint inside the handler
    // therefore finds a command running and is dropped.
    const CommandScope command;
    Fire(Click, "Click");
}

void CommandButton::SetDefault(bool d)
{
    default_ = d;
    setDefault(d);   // drawn as the default button
}

// For code, not for the user: it works on a disabled or hidden button too, and moves no focus.
void CommandButton::Press() { RunClick(); }

void CommandButton::ClickByUser()
{
    // Checked here because RunClick itself checks nothing.
    if (!isEnabled() || isHidden())
        return;
    NoteUserAction();
    // The control left behind gets its say before the click, and when the form refuses the move
    // the click does not happen.
    if (Form *f = Parent(); f && !f->NotifyFocus(this))
        return;
    setFocus(Qt::ShortcutFocusReason);
    RunClick();
}

// A handler run by the press (the LostFocus of the control left behind) may move the focus on
// before the button is released, as a scan box does that takes its code and wants the next scan.
// The click the user began still ends in Click: the press is kept until the release.
void CommandButton::mousePressEvent(QMouseEvent *e)
{
    QPushButton::mousePressEvent(e);
    // Asked after the base class has handled the press, so a right click, which does not push the
    // button down, leaves it false.
    mouseDown_ = isDown();
}

void CommandButton::mouseReleaseEvent(QMouseEvent *e)
{
    // Cleared first, because the base class emits clicked from inside the release. If the Click
    // handler moves the focus, that is then an ordinary loss of focus.
    mouseDown_ = false;
    QPushButton::mouseReleaseEvent(e);
}

void CommandButton::focusOutEvent(QFocusEvent *e)
{
    if (mouseDown_ && isDown()) {
        // Goes past QPushButton on purpose: its handling lifts the pressed button, and the release
        // would then give no click.
        QWidget::focusOutEvent(e);
        return;
    }
    QPushButton::focusOutEvent(e);
}

bool CommandButton::event(QEvent *e)
{
    // The accelerator presses the button at once (Qt would animate the click on a timer).
    if (e->type() == QEvent::Shortcut) {
        ClickByUser();
        return true;
    }
    return QPushButton::event(e);
}

// ---- Label ----------------------------------------------------------------------------------

Label::Label(QWidget *parent) : QLabel(parent), Control(this)
{
    // A caption with angle brackets is shown as typed and not read as markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
}

void Label::SetCaption(const QString &c)
{
    // Setting the same caption again fires no Change. The new text is in place before the event,
    // so the handler reads the new caption.
    if (c == text())
        return;
    setText(c);
    Fire(Change, "Change");
}

void Label::SetAlignment(int a)
{
    // 1 is right, 2 is centred, and 0 or any other number is left; the text stays at the top in
    // each case.
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

void Label::SetBackStyleOpaque(bool opaque) { setAutoFillBackground(opaque); }

void Label::mousePressEvent(QMouseEvent *e)
{
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}
void Label::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // A click needs the left button pressed and released on the label; sliding off before the
    // release cancels it.
    if (pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Fire(Click, "Click");
    pressed_ = false;
}
void Label::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLabel::mouseDoubleClickEvent(e);
    Fire(DblClick, "DblClick");
}

// ---- CheckBox / OptionButton ----------------------------------------------------------------

CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent), Control(this)
{
    setTristate(false);
    // The signal comes for changes made by code as well, so SetValue runs the Click handler, but
    // only when the state really changes.
    connect(this, &QCheckBox::stateChanged, this, [this] { Fire(Click, "Click"); });
}

int CheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::SetValue(int v)
{
    if (v == 2)
        setTristate(true);
    // 1 is checked, 2 is the grey middle state, and every other number clears the box.
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

OptionButton::OptionButton(QWidget *parent) : QRadioButton(parent), Control(this)
{
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // Choosing one option switches another off, and both report it. Only the one switched on
        // fires, so a choice gives a single Click.
        if (on)
            Fire(Click, "Click");
    });
}

void OptionButton::SetValue(bool v) { setChecked(v); }

// ---- ComboBox / ListBox ---------------------------------------------------------------------

ComboBox::ComboBox(QWidget *parent, Style style) : QComboBox(parent), Control(this), style_(style)
{
    setEditable(style != DropdownList);
    setInsertPolicy(QComboBox::NoInsert);
    // Also reached from SetListIndex and from SetText on a plain list, whenever the index changes.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Fire(Click, "Click"); });
    // textEdited reports typing only, so text set by code fires no Change.
    if (lineEdit())
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Fire(Change, "Change"); });
}

void ComboBox::SetComboStyle(Style style)
{
    style_ = style;
    // Fetched before setEditable, which may remove the text box; afterwards there would be no way
    // to reach the old one.
    QLineEdit *box = lineEdit();
    setEditable(style != DropdownList);
    // The toolkit deletes the old text box later, and a widget being deleted clears the focus
    // of the control it stands in for: the list would lose the focus it took meanwhile (the
    // first control of a window shown at once) and the window would take no keys.
    if (box && box != lineEdit())
        box->setFocusProxy(nullptr);
}

void ComboBox::AddItem(const QString &item, int index)
{
    // Inserting and reselecting would otherwise look like a choice by the user and fire Click.
    const QSignalBlocker block(this);
    const int before = currentIndex();
    const QString typed = currentText();
    // A negative index or one past the end appends.
    const int at = index < 0 || index > count() ? count() : index;
    insertItem(at, item);
    newIndex_ = at;
    // Qt selects the first item added to an empty box; VB leaves ListIndex at -1.
    const int keep = before < 0 ? -1 : (at <= before ? before + 1 : before);
    // The chosen item keeps its selection when its number shifts. With item 2 chosen, inserting at
    // 1 makes it 3, while inserting at 4 leaves it 2. With none chosen it stays -1.
    setCurrentIndex(keep);
    // Having no selection empties an editable box, so what was typed is put back.
    if (keep < 0 && isEditable())
        setEditText(typed);
}

void ComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    // Signals are not blocked here: taking away an item can change the index and so fire Click.
    removeItem(index);
}

void ComboBox::Clear()
{
    // Emptying the list drops the index to -1, which must not run the Click handler.
    const QSignalBlocker block(this);
    clear();
    newIndex_ = -1;
}

void ComboBox::SetListIndex(int i)
{
    if (i < -1 || i >= count())
        throw vb::Error(vb::errInvalidProperty, QStringLiteral("Invalid property value"));
    setCurrentIndex(i);
    // With the index already at -1 Qt changes nothing, so typed text has to be cleared separately.
    if (i < 0 && isEditable())
        setEditText(QString());
}

// An item without a number reads as 0. The value is stored as 64 bits, whatever the size of long
// on the platform.
long ComboBox::ItemData(int index) const { return itemData(index).toLongLong(); }
void ComboBox::SetItemData(int index, long value) { setItemData(index, QVariant::fromValue<qlonglong>(value)); }

void ComboBox::SetText(const QString &t)
{
    if (isEditable()) {
        setEditText(t);
        return;
    }
    // Compares the whole text without regard to case, so "smith" selects "Smith". A text not in
    // the list cannot be shown by this style and throws.
    const int i = findText(t, Qt::MatchFixedString);
    if (i < 0)
        throw vb::Error(vb::errReadOnlyProperty, QStringLiteral("'Text' property is read-only"));
    setCurrentIndex(i);
}

void ComboBox::SetLocked(bool l)
{
    locked_ = l;
    if (lineEdit())
        lineEdit()->setReadOnly(l);
    // A locked box is still reached with Tab; the mouse passes through it to the widget behind.
    setFocusPolicy(Qt::StrongFocus);
    // A locked combo shows its text but its list does not open.
    setContextMenuPolicy(l ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    setAttribute(Qt::WA_TransparentForMouseEvents, l);
}

ListBox::ListBox(QWidget *parent) : QListWidget(parent), Control(this)
{
    connect(this, &QListWidget::currentRowChanged, this, [this] { Fire(Click, "Click"); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { Fire(DblClick, "DblClick"); });
}

void ListBox::AddItem(const QString &item, int index)
{
    const int at = index < 0 || index > count() ? count() : index;
    insertItem(at, item);
    newIndex_ = at;
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        throw vb::Error(vb::errInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    // takeItem hands the item over to the caller, so without the delete it would leak.
    delete takeItem(index);
}

void ListBox::Clear()
{
    const QSignalBlocker block(this);
    clear();
    newIndex_ = -1;
}

QString ListBox::List(int index) const
{
    // Out of range gives null here, and the answer is an empty string. ItemData, Selected and
    // their setters are as lenient; only RemoveItem and SetListIndex throw.
    const QListWidgetItem *i = item(index);
    return i ? i->text() : QString();
}

void ListBox::SetListIndex(int i)
{
    if (i < -1 || i >= count())
        throw vb::Error(vb::errInvalidProperty, QStringLiteral("Invalid property value"));
    setCurrentRow(i);
}

long ListBox::ItemData(int index) const
{
    const QListWidgetItem *i = item(index);
    return i ? i->data(Qt::UserRole).toLongLong() : 0;
}

void ListBox::SetItemData(int index, long value)
{
    if (QListWidgetItem *i = item(index))
        i->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(value));
}

bool ListBox::Selected(int index) const
{
    const QListWidgetItem *i = item(index);
    return i && i->isSelected();
}

void ListBox::SetSelected(int index, bool s)
{
    if (QListWidgetItem *i = item(index))
        i->setSelected(s);
}

void ListBox::SetMultiSelect(bool m)
{
    // In the multiple mode each click switches one item on or off, with no Ctrl key needed.
    setSelectionMode(m ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

// With no current row the index is -1, which List answers with an empty string.
QString ListBox::Text() const { return List(currentRow()); }

// ---- Frame / PictureBox / Image -------------------------------------------------------------

Frame::Frame(QWidget *parent) : QGroupBox(parent), Control(this) {}

PictureBox::PictureBox(QWidget *parent) : QFrame(parent), Control(this)
{
    setFrameShape(QFrame::StyledPanel);
}

void PictureBox::SetPicture(const QPixmap &p)
{
    picture_ = p;
    if (autoSize_ && !p.isNull()) {
        // The frame's share is added so the whole picture fits inside it. A box of 104 by 84 with
        // 100 by 80 inside has a border of 4 by 4, so a 50 by 30 picture makes it 54 by 34. The
        // resize may run the Resize handler.
        const QSize border = size() - contentsRect().size();
        resize(p.deviceIndependentSize().toSize() + border);
    }
    update();
}

void PictureBox::SetBorderStyle(int b) { setFrameShape(b ? QFrame::StyledPanel : QFrame::NoFrame); }
// The inside without the border, where the outer Width includes it.
int PictureBox::ScaleWidth() const { return ToTwips(contentsRect().width()); }
int PictureBox::ScaleHeight() const { return ToTwips(contentsRect().height()); }

void PictureBox::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (!picture_.isNull()) {
        QPainter p(this);
        // Drawn at its own size from the top left corner: a picture larger than the box is cut
        // off, not scaled.
        p.drawPixmap(contentsRect().topLeft(), picture_);
    }
}

void PictureBox::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // A handler that hides and shows the box would get the pending resize again.
    if (inResize_ || e->size() == e->oldSize())
        return;
    // Also keeps a handler that resizes its own box from calling itself again.
    inResize_ = true;
    Fire(Resize, "Resize");
    inResize_ = false;
}

void PictureBox::mouseReleaseEvent(QMouseEvent *e)
{
    QFrame::mouseReleaseEvent(e);
    // The release alone decides; unlike Label there is no check of where the press or the release
    // was.
    if (e->button() == Qt::LeftButton)
        Fire(Click, "Click");
}
void PictureBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QFrame::mouseDoubleClickEvent(e);
    Fire(DblClick, "DblClick");
}

Image::Image(QWidget *parent) : QLabel(parent), Control(this) {}

void Image::SetPicture(const QPixmap &p)
{
    picture_ = p;
    setPixmap(p);
}

void Image::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        Fire(Click, "Click");
}
void Image::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLabel::mouseDoubleClickEvent(e);
    Fire(DblClick, "DblClick");
}

// ---- ProgressBar / TabStrip / Timer ---------------------------------------------------------

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent), Control(this)
{
    setTextVisible(false);
    Apply();
}

// QProgressBar counts in whole numbers; the bar shows per mille of the float range.
void ProgressBar::Apply()
{
    setRange(0, 1000);
    const float span = max_ - min_;
    // From 0 to 50 a value of 20 gives 20 / 50 * 1000 = 400. An empty or reversed range shows an
    // empty bar and avoids dividing by zero.
    setValue(span > 0 ? static_cast<int>((value_ - min_) / span * 1000.0f) : 0);
    // A text set by the caller wins; otherwise the count reads like "12 of 50", with fractions cut
    // off.
    if (showCount_)
        setFormat(!countText_.isEmpty() ? countText_
                                        : QString::number(qint64(value_)) + QStringLiteral(" of ") + QString::number(qint64(max_)));
}

void ProgressBar::SetCountText(const QString &text)
{
    countText_ = text;
    Apply();
}

void ProgressBar::SetShowCount(bool show)
{
    showCount_ = show;
    setTextVisible(show);
    setAlignment(Qt::AlignCenter);
    Apply();
}

void ProgressBar::SetMin(float m)
{
    min_ = m;
    // Moving a limit past the value pulls the value along, where SetValue would refuse it.
    if (value_ < min_)
        value_ = min_;
    Apply();
}

void ProgressBar::SetMax(float m)
{
    max_ = m;
    if (value_ > max_)
        value_ = max_;
    Apply();
}

void ProgressBar::SetValue(float v)
{
    // Thrown before anything is stored, so the bar keeps its old value.
    if (v < min_ || v > max_)
        throw vb::Error(vb::errInvalidProperty, QStringLiteral("Invalid property value"));
    value_ = v;
    Apply();
}

TabStrip::TabStrip(QWidget *parent) : QTabWidget(parent), Control(this)
{
    // The first tab added becomes the current one and is reported too, so a Click handler set
    // before the tabs are added runs for it.
    connect(this, &QTabWidget::currentChanged, this, [this] { Fire(Click, "Click"); });
}

QWidget *TabStrip::AddTab(const QString &caption)
{
    // The tab widget owns the page; the caller only puts controls on it.
    auto *page = new QWidget(this);
    addTab(page, caption);
    return page;
}

UpDown::UpDown(QWidget *parent) : QWidget(parent), Control(this)
{
    auto *up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    // While the button is held down Qt repeats the click, and each repeat is a step of its own.
    up->setAutoRepeat(true);
    connect(up, &QToolButton::clicked, this, [this] { Up(); });
    auto *down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setAutoRepeat(true);
    connect(down, &QToolButton::clicked, this, [this] { Down(); });
    up_ = up;
    down_ = down;
}

void UpDown::SetRange(int min, int max)
{
    min_ = min;
    // A maximum below the minimum is raised to it, so 5 to 3 becomes 5 to 5. The present value is
    // then brought inside and shown again, without a Change.
    max_ = max < min ? min : max;
    SetValue(value_);
}

void UpDown::SetValue(int v)
{
    // Out of range values are moved to the nearer limit, not refused, and the result is written to
    // whichever buddy is set.
    value_ = v < min_ ? min_ : (v > max_ ? max_ : v);
    if (buddy_) buddy_->SetText(QString::number(value_));
    if (labelBuddy_) labelBuddy_->SetCaption(QString::number(value_));
}

void UpDown::SetBuddy(Label *buddy)
{
    // One buddy at a time: a label takes the place of a text box, and its caption is overwritten
    // with the value at once.
    buddy_ = nullptr;
    labelBuddy_ = buddy;
    SetValue(value_);
}

void UpDown::Step(int by)
{
    // The buddy may have been typed into since the last step: the step starts from what it shows.
    if (buddy_) {
        bool ok = false;
        const int shown = buddy_->Text().toInt(&ok);
        // Text that is no number leaves the last value as the start. With a range of 1 to 10 and
        // 25 typed in, the start is 10, and a step of 1 up stays at 10.
        if (ok) value_ = shown < min_ ? min_ : (shown > max_ ? max_ : shown);
    }
    SetValue(value_ + by);
    // Fires on every step, even when a limit kept the value where it was.
    Fire(Change, "Change");
}

void UpDown::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    // The lower button takes the odd pixel: a height of 21 is split into 10 and 11, with no gap.
    down_->setGeometry(0, h, width(), height() - h);
}

Timer::Timer(QObject *parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &Timer::Fire);
}

void Timer::SetInterval(int ms)
{
    interval_ = ms;
    Update();
}

void Timer::SetEnabled(bool e)
{
    enabled_ = e;
    Update();
}

// A VB timer runs only with a non-zero interval while enabled.
void Timer::Update()
{
    // Starting a running timer begins its wait again, so setting the interval or Enabled, even to
    // the same value, puts off the next tick by a full interval.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

void Timer::Fire()
{
    // No CommandScope is opened, so a tick does not shut out the user's input, and ticks can come
    // while a command runs.
    if (TimerEvent)
        SafeCall(objectName() + QStringLiteral("_Timer"), TimerEvent);
}

} // namespace tb::forms

#include "moc_Controls.cpp"
