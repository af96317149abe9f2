// Units stay quiet while a file loads: the component reader marks every object it
// fills until the whole stream is read, and magazines, state aggregates and fixed
// spindles look at that mark.

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

#include "MachineConfigTestDoubles.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkComponentStream.h"
#include "Common/EkExceptions.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
// Notes whether it was marked as loading when a key was set and when Loaded came.
class TLoadingProbe : public QObject, public IEkStreamable
{
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)

public:
    Q_INVOKABLE explicit TLoadingProbe(QObject *AOwner = nullptr)
        : QObject(AOwner)
    {
    }
    int Value() const { return FValue; }
    void SetValue(int V)
    {
        FValue = V;
        LoadingAtSet = IsComponentLoading(this);
        ParentLoadingAtSet = IsComponentLoading(parent());
    }
    void Loaded() override { LoadingAtLoaded = IsComponentLoading(this); }

    bool LoadingAtSet = false;
    bool ParentLoadingAtSet = false;
    bool LoadingAtLoaded = true;

private:
    int FValue = 0;
};

class TLoadingSpy : public virtual INotifyMagazineChange, public virtual IGeometryChanged
{
public:
    void MagazineChanged(IInterface *) override { ++Magazine; }
    void GeometryChanged(IInterface *) override { ++Geometry; }
    int Magazine = 0;
    int Geometry = 0;
};

QByteArray LoadingProbeData()
{
    TEkComponentRegistry::Instance().RegisterClass<TLoadingProbe>();
    TLoadingProbe root;
    root.SetValue(1);
    auto *child = new TLoadingProbe(&root);
    child->setObjectName(QStringLiteral("Child"));
    child->SetValue(2);
    return ComponentToData(root);
}
} // namespace

TEST(ComponentLoading, MarkedFromTheFirstKeyUntilTheStreamIsRead)
{
    const QByteArray data = LoadingProbeData();
    const std::unique_ptr<QObject> read = ComponentFromData(data);
    auto *root = qobject_cast<TLoadingProbe *>(read.get());
    ASSERT_NE(root, nullptr);
    auto *child = root->findChild<TLoadingProbe *>(QStringLiteral("Child"));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(root->LoadingAtSet);
    EXPECT_TRUE(child->LoadingAtSet);
    EXPECT_TRUE(child->ParentLoadingAtSet); // the parent is still being read
    EXPECT_FALSE(root->LoadingAtLoaded);
    EXPECT_FALSE(child->LoadingAtLoaded);
    EXPECT_FALSE(IsComponentLoading(root));
    EXPECT_FALSE(IsComponentLoading(nullptr));

    // A stream cut short fails; the object read into carries no mark afterwards.
    TLoadingProbe target;
    EXPECT_THROW(ComponentFromData(data.left(data.size() - 3), target), EStreamError);
    EXPECT_FALSE(IsComponentLoading(&target));
    EXPECT_TRUE(target.LoadingAtSet);
}

TEST(ComponentLoading, MagazinesAndStateAggregatesAreQuietWhileTheyLoad)
{
    TLinearMagazine stored;
    stored.SetPlaceCount(5);
    stored.SetPlaceFirstToolNr(11);
    stored.SetPlaceDistance(120);
    TLinearMagazine magazine;
    TLoadingSpy spy;
    magazine.RegisterNotify(&spy);
    ComponentFromData(ComponentToData(stored), magazine);
    EXPECT_EQ(spy.Magazine, 0);
    EXPECT_EQ(magazine.PlaceCount(), 5);
    EXPECT_EQ(magazine.Places()->Place(4)->ToolPlaceNr(), QStringLiteral("15"));
    magazine.SetPlaceFirstToolNr(21); // loaded: heard again
    EXPECT_EQ(spy.Magazine, 1);
    magazine.DeregisterNotify(&spy);

    TStateSawAggregate storedSaw;
    storedSaw.GeoObject()->SetOffsetX(-600);
    storedSaw.GeoObject()->SetRotation(30);
    TStateSawAggregate saw;
    TLoadingSpy sawSpy;
    saw.RegisterNotify(&sawSpy);
    ComponentFromData(ComponentToData(storedSaw), saw);
    EXPECT_EQ(sawSpy.Geometry, 0);
    EXPECT_EQ(saw.GeoObject()->OffsetX(), -600);
    saw.GeoObject()->SetOffsetX(-500);
    EXPECT_EQ(sawSpy.Geometry, 1);
    saw.DeregisterNotify(&sawSpy);
}

// A machine file cut anywhere fails cleanly: units read before the cut go with the
// unit they belong to, and none of them is left marked or touched afterwards.
TEST(ComponentLoading, AMachineFileCutAnywhereFailsCleanly)
{
    QFile file(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<TAbstractMachine> sample = LoadMachineData(file.readAll(), QStringLiteral("Sample.OvMDF"));
    const QByteArray binary = sample->SaveToData();
    const int step = std::max<int>(1, int(binary.size() / 150));
    for (int cut = 4; cut < binary.size(); cut += step)
        EXPECT_THROW(LoadMachineData(binary.left(cut), QStringLiteral("cut.OvMDF")), EStreamError) << cut;
    TStandardMachine target;
    EXPECT_THROW(ComponentFromData(binary.left(binary.size() / 2), target), EStreamError);
    EXPECT_FALSE(IsComponentLoading(&target));
    for (QObject *child : target.findChildren<QObject *>())
        EXPECT_FALSE(IsComponentLoading(child)) << child->metaObject()->className();
}

#include "OvCfgLoadingTest.moc"
