#pragma once

// The texts of the conflict resolver in Russian, Ukrainian and English, picked by a locale.

#include <QLocale>
#include <QString>

namespace corvant {

enum class ResolverText {
    Title,
    Description,
    Save,
    Reload,
    Close,
    Resolved,
    Loading,
    Unavailable,
    CurrentPanel,
    IncomingPanel,
    ResultPanel,
    CurrentTab,
    IncomingTab,
    ResultTab,
    TabsName,
    BlockLabel,
    BlockCurrent,
    BlockIncoming,
    BlockBoth,
    UseVersion,
    AbsentSide,
    BinarySide,
    Shortened,
    DeleteResult,
    ChooseHint,
    Chosen,
    DiscardQuestion,
    KeepEditing,
    Discard,
    DeleteQuestion,
    DeleteAndStage,
    OpenExternal,
    MarkResolved,
    MarkResolvedQuestion,
    ResolvedAndStaged,
    EditorKeys,
};

QString resolverText(const QLocale& locale, ResolverText text);

} // namespace corvant
