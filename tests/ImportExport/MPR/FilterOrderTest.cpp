// The file-filter list of a program with every foreign format: the order the file
// dialogs offer them in (DXF, XML, MPR after the native ones), each extension found by
// its own filter whatever its case, and no filter answering for a longer extension.

#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ImportExport/MPR/MprSupport.h"
#include "ImportExport/XML/OvXmlSupport.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"

#include <gtest/gtest.h>

namespace
{

TEST(FilterOrder, DxfXmlMprInThatOrder)
{
    InstallSimpleVariablesFactory();
    TFileFilterList &list = FileFilterList();
    RegisterDxfFileFilter(list);
    RegisterXmlFileFilters(list);
    RegisterMprSupport();

    std::vector<QString> order;
    list.IterateFilters(TFilterKind::SingleImporter,
        [&order](IFileFilter &Filter) { order.push_back(TFileFilterList::CreateMask(Filter).toLower()); });
    const auto position = [&order](const char *Ext) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i].contains(QLatin1String(Ext)))
                return static_cast<int>(i);
        return -1;
    };
    const int ldf = position("*.ldf");
    const int dxf = position("*.dxf");
    const int xml = position("*.ovldx");
    const int mpr = position("*.mpr");
    ASSERT_GE(ldf, 0);
    EXPECT_LT(ldf, dxf);
    EXPECT_LT(dxf, xml);
    EXPECT_LT(xml, mpr);

    for (const char *name : { "PART.DXF", "part.OvLdx", "PART.MPR" })
        EXPECT_NE(list.FindSingleImporter(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : { "part.dxf.bak", "x.mpr2", "x.OvLdxx" })
        EXPECT_EQ(list.FindSingleImporter(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : { "a.dxf", "a.OvLdx", "a.mpr" })
        EXPECT_NE(list.FindExporter(QString::fromLatin1(name)), nullptr) << name;
}

} // namespace
