#pragma once

#include "platform/word_automation.h"

#include <memory>

// A word processor session on LibreOffice Writer: a private, headless office process with a
// profile of its own, driven through UNO. Documents are opened hidden and never saved back;
// files go into a document through the office's own document insertion, with the import filter
// its type detection names, and are checked to have gone in whole.
class LibreOfficeWriter : public WordApplication {
public:
    LibreOfficeWriter();
    ~LibreOfficeWriter() override;

    WordError create() override;
    WordError setVisible(bool visible) override;
    WordError documentsAdd() override;
    WordError saveAs(const WordDocumentRef &document, const QString &fileName, const QString &placedAt) override;
    WordError documentsOpen(const QString &fileName) override;
    WordError deleteSentence(int k) override;
    WordResult<int> sentencesCount() override;
    WordResult<QString> activeDocumentName() override;
    WordError wholeStory() override;
    WordError typeText(const QString &text) override;
    WordError close(const WordDocumentRef &document) override;
    WordError insertFile(const WordDocumentRef &document, const QString &fileName,
                         const WordInsertion &placement) override;
    WordError insertContents(const WordDocumentRef &document) override;
    WordError finishPages(const WordDocumentRef &document) override;
    WordResult<QStringList> startBookmarks(const WordDocumentRef &document) override;
    WordResult<qint64> characterCount() override;
    WordResult<bool> readsAsPlainText(const QString &fileName) override;
    WordError quit() override;
    void abort() override;

    // A new session, for the platform to hand to a join.
    static std::unique_ptr<WordApplication> newSession();

    // The office program, or empty when LibreOffice is not installed.
    static QString officeProgram();

private:
    // The program started for a session.
    static QString officeBinary();

    struct Session;
    std::unique_ptr<Session> m_session;
};
