/*
 * Shows a selected workpiece file in a small drawing, with its dimensions below it or the reason
 * for a failure across it. ShowFile empties the one preview document, loads the file into it and
 * then sets view, label, message and button from the outcome kept in FPreviewValid and FErrorText.
 * CreatePreviewForm lends that same document to a larger window, whose destructor returns it
 * through a callback. The document must leave one view before it enters the other, since it feeds
 * one drawer at a time.
 */
#include "ZelvDoc/Gui/RZelvDocPreview.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/Gui/RPreviewMessage.h"
#include "ZelvDoc/Gui/RSimpleGraphic.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// While the preview reads a file, the item model's question about a file outside its
// folder goes through the preview's answers: each file is asked about once.
class TPreviewPathConfirm
{
public:
    // Answers is captured by reference, so the map must outlive this object; ShowFile passes a
    // member and keeps the guard inside its try block. The first answer for a file, yes or no, is
    // stored under its full name and returned from then on without asking again.
    explicit TPreviewPathConfirm(QHash<QString, bool> &Answers)
        : FPrevious(ExternalPathConfirm())
    {
        // Without anyone to ask, the item model's own rule stays.
        if (!FPrevious)
            return;
        SetExternalPathConfirm([&Answers, ask = FPrevious](const QString &FullName) {
            const auto known = Answers.constFind(FullName);
            if (known != Answers.cend())
                return *known;
            const bool answer = ask(FullName);
            Answers.insert(FullName, answer);
            return answer;
        });
    }
    ~TPreviewPathConfirm()
    {
        // The earlier handler comes back even when loading throws, because the guard is destroyed
        // while the stack unwinds. If there was none, nothing was replaced.
        if (FPrevious)
            SetExternalPathConfirm(FPrevious);
    }
    TPreviewPathConfirm(const TPreviewPathConfirm &) = delete;
    TPreviewPathConfirm &operator=(const TPreviewPathConfirm &) = delete;

private:
    TExternalPathConfirm FPrevious;
};

// The enlarged preview: it borrows the preview document from the small view (a document
// feeds one drawer at a time) and gives it back when it closes.
class TZelvDocPreviewForm : public QDialog
{
public:
    TZelvDocPreviewForm(QWidget *Parent, std::shared_ptr<ISimpleZelvDoc> Doc, std::function<void()> GiveBack)
        : QDialog(Parent)
        , FGiveBack(std::move(GiveBack))
    {
        setObjectName(QStringLiteral("PreviewForm"));
        setSizeGripEnabled(true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Panel"));
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        layout->addWidget(panel);
        auto *panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(5, 5, 5, 5);
        FView = new TFrSimpleGraphic(panel);
        FView->setObjectName(QStringLiteral("Image"));
        panelLayout->addWidget(FView);
        FView->SetZelvDoc(std::move(Doc));
        FView->Rescale();
    }
    ~TZelvDocPreviewForm() override
    {
        // The view lets go of the document before FGiveBack attaches it elsewhere. FView still
        // exists here: Qt deletes child widgets later, in the base class destructor.
        FView->SetZelvDoc(nullptr);
        if (FGiveBack)
            FGiveBack();
    }
    TZelvDocPreviewForm(const TZelvDocPreviewForm &) = delete;
    TZelvDocPreviewForm &operator=(const TZelvDocPreviewForm &) = delete;

private:
    TFrSimpleGraphic *FView;
    std::function<void()> FGiveBack;
};

} // namespace

TZelvDocPreview::TZelvDocPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZelvDocPreview"));
    FView = new TFrSimpleGraphic(this);
    FView->setMinimumSize(240, 180);
    // The reason a file cannot be shown is written across the empty drawing, which has
    // the room for it; the line below only ever holds the short dimensions.
    FMessage = new TPreviewMessage(FView->PaintBox());
    FLabel = new QLabel(this);
    FLabel->setObjectName(QStringLiteral("PictureLabel"));
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignCenter);
    FPreviewButton = new QToolButton(this);
    FPreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    FPreviewButton->setText(tr("Vorschau"));
    FPreviewButton->setEnabled(false);
    connect(FPreviewButton, &QToolButton::clicked, this, &TZelvDocPreview::ShowPreview);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(FView, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(FLabel, 1);
    row->addWidget(FPreviewButton);
    box->addLayout(row);
}

TZelvDocPreview::~TZelvDocPreview() = default;

const std::shared_ptr<ISimpleZelvDoc> &TZelvDocPreview::Document()
{
    if (!FPreview)
        FPreview = CreateSimpleZelvDoc();
    return FPreview;
}

// False with an empty ErrorText means that no load was tried: an empty name, no such file, or no
// single-file importer for it. A load that was tried and failed leaves its reason there.
bool TZelvDocPreview::ShowFile(const QString &AFileName)
{
    ISimpleZelvDoc &doc = *Document();
    doc.ClearData();
    FPreviewValid = false;
    FErrorText.clear();
    const QFileInfo info(AFileName);
    if (!AFileName.isEmpty() && info.isFile() && FileFilterList().FindSingleImporter(AFileName)) {
        try {
            const TPreviewPathConfirm confirm(FOutsideAnswers);
            QString name = info.absoluteFilePath();
            // A load that reports success still counts as failed when the document holds no
            // workpiece, since PictureLabel takes the dimensions from it.
            FPreviewValid = doc.LoadFromFile(name) && doc.ItemPlatte();
            if (!FPreviewValid)
                FErrorText = tr("%1: kein Werkstück lesbar").arg(info.fileName());
        } catch (const Exception &e) {
            FErrorText = DocumentErrorText(info.fileName(), e.Message());
        } catch (const std::exception &e) {
            FErrorText = DocumentErrorText(info.fileName(), QString::fromLocal8Bit(e.what()));
        }
        // Whatever a failed or interrupted load left behind is removed, so that Document() does
        // not hand out half a file.
        if (!FPreviewValid)
            doc.ClearData();
    }
    FView->SetZelvDoc(FPreviewValid ? FPreview : nullptr);
    if (FPreviewValid)
        FView->Rescale();
    else
        FView->ZelvDocDrawer().Clear();
    // PictureLabel reads FPreviewValid and the document, so it can be asked only once the outcome
    // is settled.
    FLabel->setText(PictureLabel());
    FMessage->SetText(FErrorText);
    FPreviewButton->setEnabled(FPreviewValid);
    FView->Redraw();
    FShownFile = FPreviewValid ? info.absoluteFilePath() : QString();
    return FPreviewValid;
}

std::unique_ptr<QDialog> TZelvDocPreview::CreatePreviewForm()
{
    if (!FPreviewValid || !FPreview)
        return nullptr;
    FView->SetZelvDoc(nullptr);
    // Without a parent: the caller owns it, whichever of the two ends first.
    auto form = std::make_unique<TZelvDocPreviewForm>(nullptr, FPreview, [this, view = QPointer(FView)] {
        // The window may outlive this widget. FView is a child of it, so a null pointer here means
        // that the members used below are gone too.
        if (!view)
            return;
        // Validity is read when the window closes, not when it was opened, so the small view gets
        // the state of that moment.
        view->SetZelvDoc(FPreviewValid ? FPreview : nullptr);
        if (FPreviewValid)
            view->Rescale();
    });
    form->setWindowTitle(QStringLiteral("%1 (%2)").arg(FShownFile, PictureLabel()));
    if (FPreviewSize.isValid() && !FPreviewSize.isEmpty())
        form->resize(FPreviewSize);
    form->setWindowModality(Qt::ApplicationModal);
    // The window is centred after the resize because rect() must have its final size. With the
    // screen centre at (960, 520) and a window of 800 x 600, whose own centre is (399, 299), the
    // corner goes to (561, 221).
    if (const QScreen *screen = this->screen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    return form;
}

void TZelvDocPreview::ShowPreview()
{
    // The form is destroyed at the end of this statement, after exec returns, and that gives the
    // document back to the small view.
    if (std::unique_ptr<QDialog> form = CreatePreviewForm())
        form->exec();
}

QString TZelvDocPreview::PictureLabel() const
{
    TItemPlatte *platte = FPreviewValid && FPreview ? FPreview->ItemPlatte() : nullptr;
    if (!platte)
        return {};
    // As the job list's grid writes sizes: a point, no thousands separator ("1200.0"),
    // whatever the locale.
    const QLocale l = QLocale::c();
    return QStringLiteral("%1 x %2 x %3")
        .arg(l.toString(double(platte->GetDX()), 'f', 1), l.toString(double(platte->GetDY()), 'f', 1),
            l.toString(double(platte->GetDZ()), 'f', 1));
}
