#include "Common/Gui/EkOwnerDrawOpenDialog.h"

#include "Common/Gui/EkFileDialogSize.h"

#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace
{

// A surface painted by whoever owns it; a double click asks for the large preview.
class TPaintBox : public QWidget
{
public:
    using TPaint = std::function<void(QWidget *, QPainter &)>;
    TPaintBox(QWidget *parent, TPaint Paint, std::function<void()> DoubleClick = {})
        : QWidget(parent)
        , FPaint(std::move(Paint))
        , FDoubleClick(std::move(DoubleClick))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (FPaint)
            FPaint(this, painter);
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (FDoubleClick)
            FDoubleClick();
    }

private:
    TPaint FPaint;
    std::function<void()> FDoubleClick;
};

} // namespace

TOwnerDrawOpenDialog::TOwnerDrawOpenDialog(QWidget *parent)
    : QFileDialog(parent)
{
    // The preview area needs the dialog's own widgets.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);

    FPicturePanel = new QFrame(this);
    FPicturePanel->setObjectName(QStringLiteral("PicturePanel"));
    FPicturePanel->setFixedWidth(169);
    FPicturePanel->setMinimumHeight(200);
    auto *panelLayout = new QVBoxLayout(FPicturePanel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    panelLayout->setSpacing(0);

    FPictureLabel = new QLabel(FPicturePanel);
    FPictureLabel->setObjectName(QStringLiteral("PictureLabel"));
    FPictureLabel->setFixedHeight(23);
    panelLayout->addWidget(FPictureLabel);

    FPaintPanel = new QFrame(FPicturePanel);
    FPaintPanel->setObjectName(QStringLiteral("PaintPanel"));
    FPaintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FPaintPanel->setLineWidth(2);
    panelLayout->addWidget(FPaintPanel, 1);
    auto *paintLayout = new QVBoxLayout(FPaintPanel);
    paintLayout->setContentsMargins(2, 2, 2, 2);
    FPaintBox = new TPaintBox(
        FPaintPanel, [this](QWidget *Sender, QPainter &Canvas) { OwnerDraw(Sender, Canvas); },
        [this] { ShowPreview(); });
    FPaintBox->setObjectName(QStringLiteral("PaintBox"));
    FPaintBox->setMinimumSize(153, 141);
    paintLayout->addWidget(FPaintBox);

    // The preview button sits in the label's row, at the right edge of the paint panel.
    FPreviewButton = new QToolButton(FPicturePanel);
    FPreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    FPreviewButton->setGeometry(77, 1, 23, 22);
    FPreviewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    FPreviewButton->setToolTip(tr("Preview"));
    FPreviewButton->setEnabled(false);
    connect(FPreviewButton, &QToolButton::clicked, this, &TOwnerDrawOpenDialog::ShowPreview);
    auto *labelRow = new QHBoxLayout(FPictureLabel);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->addStretch();
    labelRow->addWidget(FPreviewButton);

    // Beside the standard controls, over all their rows.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(FPicturePanel, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &TOwnerDrawOpenDialog::SelectionChanged);
    SizeFileDialog(*this);
}

TOwnerDrawOpenDialog::~TOwnerDrawOpenDialog() = default;

void TOwnerDrawOpenDialog::SelectionChanged(const QString &FileName)
{
    FSelected = FileName;
    const QFileInfo info(FileName);
    FValidPicture = !FileName.isEmpty() && info.exists() && info.isFile();
    if (FOnSelectionChange)
        FOnSelectionChange(FileName);
    FPreviewButton->setEnabled(FValidPicture);
    if (!FValidPicture)
        FPictureLabel->clear();
    FPaintBox->update();
}

void TOwnerDrawOpenDialog::OwnerDraw(QWidget *Sender, QPainter &Canvas)
{
    if (FOnOwnerDraw)
        FOnOwnerDraw(Sender, Canvas);
}

std::unique_ptr<QDialog> TOwnerDrawOpenDialog::CreatePreviewForm()
{
    auto form = std::make_unique<QDialog>(this);
    form->setObjectName(QStringLiteral("PreviewForm"));
    form->setWindowTitle(QStringLiteral("%1 (%2)").arg(FSelected, FPictureLabel->text()));
    form->setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(form.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(form.get());
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Button);
    layout->addWidget(panel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(5, 5, 5, 5);
    auto *image = new TPaintBox(
        panel, [this](QWidget *Sender, QPainter &Canvas) { OwnerDraw(Sender, Canvas); });
    image->setObjectName(QStringLiteral("Image"));
    panelLayout->addWidget(image);
    QSize size = form->sizeHint();
    if (FPreviewWidth > 0)
        size.setWidth(FPreviewWidth);
    if (FPreviewHeight > 0)
        size.setHeight(FPreviewHeight);
    form->resize(size);
    if (const QScreen *screen = this->screen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    return form;
}

void TOwnerDrawOpenDialog::ShowPreview()
{
    CreatePreviewForm()->exec();
}

void TOwnerDrawOpenDialog::done(int Result)
{
    QFileDialog::done(Result);
    QToolTip::hideText();
}
