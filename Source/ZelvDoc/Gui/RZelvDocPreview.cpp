#include "ZelvDoc/Gui/RZelvDocPreview.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/Gui/RSimpleGraphic.h"
#include "ZelvDoc/OvDocumentReader.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

TZelvDocPreview::TZelvDocPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZelvDocPreview"));
    FView = new TFrSimpleGraphic(this);
    FView->setMinimumSize(240, 180);
    FLabel = new QLabel(this);
    FLabel->setObjectName(QStringLiteral("PictureLabel"));
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignCenter);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(FView, 1);
    box->addWidget(FLabel);
}

TZelvDocPreview::~TZelvDocPreview() = default;

const std::shared_ptr<ISimpleZelvDoc> &TZelvDocPreview::Document()
{
    if (!FPreview)
        FPreview = CreateSimpleZelvDoc();
    return FPreview;
}

bool TZelvDocPreview::ShowFile(const QString &AFileName)
{
    ISimpleZelvDoc &doc = *Document();
    doc.ClearData();
    FPreviewValid = false;
    FErrorText.clear();
    const QFileInfo info(AFileName);
    if (!AFileName.isEmpty() && info.isFile() && FileFilterList().FindSingleImporter(AFileName)) {
        try {
            QString name = info.absoluteFilePath();
            FPreviewValid = doc.LoadFromFile(name) && doc.ItemPlatte();
            if (!FPreviewValid)
                FErrorText = tr("%1: kein Werkstück lesbar").arg(info.fileName());
        } catch (const Exception &e) {
            FErrorText = DocumentErrorText(info.fileName(), e.Message());
        } catch (const std::exception &e) {
            FErrorText = DocumentErrorText(info.fileName(), QString::fromLocal8Bit(e.what()));
        }
        if (!FPreviewValid)
            doc.ClearData();
    }
    FView->SetZelvDoc(FPreviewValid ? FPreview : nullptr);
    if (FPreviewValid)
        FView->Rescale();
    else
        FView->ZelvDocDrawer().Clear();
    FLabel->setText(FPreviewValid ? PictureLabel() : FErrorText);
    FLabel->setStyleSheet(FErrorText.isEmpty() ? QString() : QStringLiteral("color: #b00000"));
    FView->Redraw();
    return FPreviewValid;
}

QString TZelvDocPreview::PictureLabel() const
{
    TItemPlatte *platte = FPreviewValid && FPreview ? FPreview->ItemPlatte() : nullptr;
    if (!platte)
        return {};
    const QLocale l;
    return QStringLiteral("%1 x %2 x %3")
        .arg(l.toString(double(platte->GetDX()), 'f', 1), l.toString(double(platte->GetDY()), 'f', 1),
            l.toString(double(platte->GetDZ()), 'f', 1));
}
