#include "TSimNcModel.h"

#include "TSimVariableStore.h"

QList<int> SimDefaultTableEdges() { return {3, 1, 2, 2}; }

void LoadSimNcDefaults(TSimVariableStore &store, const QList<int> &tableEdges)
{
    using T = TSimVariableStore::TType;
    const int axes = 5;
    struct TDefault {
        const char *Address;
        T Type;
        int Count;
        QVariant Init;
    };
    const TDefault defaults[] = {
        {"NcState", T::Integer, 1, 1},
        {"LangPrefix", T::Text, 1, QStringLiteral("UK")},
        {"/Channel/Configuration/numMachAxes[c1]", T::Integer, 1, axes},
        {"/Channel/Configuration/numUserFrames[c1]", T::Integer, 1, 20},
        {"/Channel/Configuration/numActAxes[c1]", T::Integer, 1, axes},
        {"/Nck/Configuration/numCuttEdgeParams", T::Integer, 1, 25},
        {"/Nck/Configuration/maxNumCuttEdges_Tool[1]", T::Integer, 1, 9},
        {"/Nck/Configuration/maxCuttingEdgeNo[1]", T::Integer, 1, 9},
        {"/Nck/Configuration/maskToolManagement[1]", T::Integer, 1, 4},
        {"/Nck/Configuration/numCuttEdgeParams_tu", T::Integer, 1, 3},
        {"/Nck/Configuration/numToolParams_tu", T::Integer, 1, 3},
        {"/Nck/Configuration/accessLevel", T::Integer, 1, 7},
        {"/Bag/State/opMode[u1]", T::Integer, 1, 0},
        {"/Channel/State/StopCond[u1]", T::Integer, 1, 0},
        {"/Channel/State/ChanStatus[u1]", T::Integer, 1, 0},
        {"/Channel/State/ProgStatus[u1]", T::Integer, 1, 0},
        {"/Channel/State/actTNumber[u1]", T::Integer, 1, 0},
        {"/Channel/State/actDNumber[u1]", T::Integer, 1, 0},
        {"/Channel/ProgramModification/singleBlockActive[u1]", T::Integer, 1, 0},
        {"/Nck/MachineAxis/actIncrVal", T::Integer, 1, 0},
        {"/Channel/State/feedRateIpoOvr[u1]", T::Float, 1, 100.0},
        {"/Channel/State/actFeedRateIpo[u1]", T::Float, 1, 0.0},
        {"/Channel/State/cmdFeedRateIpo[u1]", T::Float, 1, 0.0},
        {"/Channel/State/actToolRadius[u1]", T::Float, 1, 0.0},
        {"/Channel/ChannelDiagnose/cycleTime[u1]", T::Float, 1, 0.0},
        {"/Nck/Settings/MDD_JOG_VAR_INCR_SIZE", T::Float, 1, 1000.0},
        {"/Channel/ProgramPointer/progName[u1]", T::Text, 1, QString()},
        {"/Channel/ProgramInfo/msg[u1]", T::Text, 1, QString()},
        {"/Channel/ProgramInfo/block[u1]", T::Text, 3, QString()},
        {"/Channel/GeometricAxis/extUnit[u1]", T::Integer, axes, 0},
        {"/Channel/GeometricAxis/actToolBasePos[u1]", T::Float, axes, 0.0},
        {"/Channel/GeometricAxis/actProgPos[u1]", T::Float, axes, 0.0},
        {"/Channel/GeometricAxis/progDistToGo[u1]", T::Float, axes, 0.0},
        {"/Channel/Parameter/R[u1]", T::Float, 100, 0.0},
        // The suction-cup positions of the machine builder's consoles, console after
        // console (the sample settings' CupPosVar).
        {"/NC/_N_CH_GD2_ACX/CUP_POS[u1]", T::Float, 200, 0.0},
        {"/Tool/Catalogue/numTools[u1]", T::Integer, 1, 0},
        {"/Channel/Spindle/actSpeed[u1]", T::Integer, 1, 0},
        {"/Channel/Spindle/cmdSpeed[u1]", T::Integer, 1, 0},
        {"/Channel/Spindle/toolInSpindle[u1]", T::Integer, 1, 0},
    };
    for (const TDefault &d : defaults)
        store.Define(QString::fromLatin1(d.Address), d.Type, d.Count, d.Init);

    store.Define(QStringLiteral("/Channel/GeometricAxis/name[u1]"), T::Text, axes, QString());
    const char *const names[] = {"X", "Y", "Z", "C", "B"};
    for (int i = 0; i < axes; ++i)
        store.Poke(QStringLiteral("/Channel/GeometricAxis/name[u1,%1]").arg(i + 1),
                   QString::fromLatin1(names[i]));

    // User frames: (numUserFrames + 1) * numMachAxes rows, one axis shift each; the frames
    // last activated with _N_SETUFR and the number of activations.
    const int frameRows = (20 + 1) * axes;
    store.Define(QStringLiteral("/Channel/UserFrame/LinShift[c1]"), T::Float, frameRows, 0.0);
    store.Define(QStringLiteral("/Sim/UserFrame/activeLinShift[c1]"), T::Float, frameRows, 0.0);
    store.Define(QStringLiteral("/Sim/UserFrame/activations"), T::Integer, 1, 0);

    // User data without a machine builder's link (channel 1, as the server addresses
    // them): the number of tables, then the number of zero points (edges) of each.
    QList<int> ints{static_cast<int>(tableEdges.size())};
    ints.append(tableEdges);
    store.Define(QStringLiteral("/ACC/NC_TEA/$MN_MAXNUM_USER_DATA_INT"), T::Integer, 1,
                 static_cast<int>(ints.size()));
    store.Define(QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_INT[u1]"), T::Integer,
                 static_cast<int>(ints.size()), 0);
    for (int i = 0; i < ints.size(); ++i)
        store.Poke(QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_INT[u1,%1]").arg(i + 1),
                   QString::number(ints[i]));
    store.Define(QStringLiteral("/ACC/NC_TEA/$MN_MAXNUM_USER_DATA_HEX"), T::Integer, 1, 3);
    store.Define(QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_HEX[u1]"), T::Integer, 3, 255);
    store.Poke(QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_HEX[u1,1]"), QStringLiteral("1"));
    store.Define(QStringLiteral("/ACC/NC_TEA/$MN_MAXNUM_USER_DATA_FLOAT"), T::Integer, 1, 0);
    store.Define(QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_FLOAT[u1]"), T::Float, 1, 0.0);
}
