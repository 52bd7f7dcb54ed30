#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "support/TextCompare.h"
#include "support/Waiting.h"
#include "support/WholeBoxText.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

TEST(Dialogs, RecorderCapturesAndAnswersFromTheScript)
{
    DialogRecorder rec;
    SetApplicationTitle("KOV");
    rec.Answer(mrNo);
    rec.Answer(mrOk, SJ("定石"));
    EXPECT_EQ(MessageDlg(SJ("削除しますか"), mtConfirmation, mbYesNo), mrNo);
    std::string name = "old";
    EXPECT_TRUE(InputQuery("Cap", "Name", name));
    EXPECT_SAME_TEXT(name, SJ("定石"));
    ShowMessage("version 1");   // empty script: the default answer
    ASSERT_EQ(rec.Requests.size(), 3u);
    EXPECT_EQ(rec.Requests[0].Kind, TDialogKind::Message);
    EXPECT_SAME_TEXT(rec.Requests[0].Text, SJ("削除しますか"));
    EXPECT_EQ(rec.Requests[0].Type, mtConfirmation);
    EXPECT_EQ(rec.Requests[0].Buttons, mbYesNo);
    EXPECT_EQ(rec.Requests[1].Kind, TDialogKind::Input);
    EXPECT_EQ(rec.Requests[1].Value, "old");
    EXPECT_SAME_TEXT(rec.Requests[2].Caption, "KOV");
    EXPECT_EQ(rec.Requests[2].Type, mtCustom);
}

TEST(Dialogs, CancelledInputKeepsTheValue)
{
    DialogRecorder rec;
    rec.Answer(mrCancel, "ignored");
    std::string value = "keep";
    EXPECT_FALSE(InputQuery("c", "p", value));
    EXPECT_EQ(value, "keep");
    rec.Answer(mrCancel);
    EXPECT_EQ(InputBox("c", "p", "def"), "def");
}

TEST(Dialogs, FileDialogsPassTheirOptions)
{
    DialogRecorder rec;
    rec.Answer(mrOk, "/tmp/a.idx");
    rec.Answer(mrCancel);
    TFileDialogOptions o;
    o.Filter = "Index (*.idx)|*.idx|All|*.*";
    o.DefaultExt = "idx";
    std::string file = "unchanged";
    EXPECT_TRUE(OpenFileDialog(o, file));
    EXPECT_SAME_TEXT(file, "/tmp/a.idx");
    EXPECT_FALSE(SaveFileDialog(o, file));
    EXPECT_SAME_TEXT(file, "/tmp/a.idx");
    ASSERT_EQ(rec.Requests.size(), 2u);
    EXPECT_EQ(rec.Requests[0].Kind, TDialogKind::OpenFile);
    EXPECT_EQ(rec.Requests[1].Kind, TDialogKind::SaveFile);
    EXPECT_EQ(rec.Requests[1].Filter, o.Filter);
    EXPECT_EQ(rec.Requests[1].DefaultExt, "idx");
}

TEST(Dialogs, GuardEventShowsTheErrorBox)
{
    DialogRecorder rec;
    SetApplicationTitle("KOV");
    GuardEvent([] { throw Exception(SJ("ファイル x を作成できません")); });
    GuardEvent([] {});
    ASSERT_EQ(rec.Requests.size(), 1u);
    EXPECT_EQ(rec.Requests[0].Kind, TDialogKind::Error);
    EXPECT_EQ(rec.Requests[0].Type, mtError);
    EXPECT_SAME_TEXT(rec.Requests[0].Caption, "KOV");
    EXPECT_SAME_TEXT(rec.Requests[0].Text, SJ("ファイル x を作成できません"));
}

TEST(Dialogs, RecorderKeepsTheEventLoopRunningWhileABoxIsUp)
{
    DialogRecorder rec;
    rec.EventLoopMs = 50;
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    ShowMessage("x");
    EXPECT_TRUE(fired);
    // Nested recorders restore the handler they replaced.
    {
        DialogRecorder inner;
        ShowMessage("y");
        EXPECT_EQ(inner.Requests.size(), 1u);
    }
    ShowMessage("z");
    EXPECT_EQ(rec.Requests.size(), 2u);
}

namespace {

// Once a modal box is up, hands it to answer when it is a Box. Whatever answer does (a failed ASSERT
// returns from it early), a box still up afterwards is rejected, and another kind of box is rejected at
// once: a failing check never leaves a box waiting for a click until the test times out.
template <class Box, class Answer>
void AnswerModalBox(Answer answer)
{
    auto* poll = new QTimer;
    QDeadlineTimer deadline(testwait::HangMs);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, answer] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (deadline.hasExpired()) {
                ADD_FAILURE() << "no modal box came up";
                poll->deleteLater();
                poll->stop();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (auto* box = qobject_cast<Box*>(modal.data()))
            answer(box);
        else
            ADD_FAILURE() << "another modal box: " << modal->metaObject()->className();
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()); dialog != nullptr && dialog->isVisible())
            dialog->reject();
    });
    poll->start(5);
}

} // namespace

TEST(Dialogs, RealBoxesAnswerWithTheButtonPressed)
{
    // Press "No" on the real message box once it is up.
    AnswerModalBox<QMessageBox>([](QMessageBox* box) {
        EXPECT_SAME_TEXT(box->text(), QString::fromUtf8("表示 <b>x</b>"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        QAbstractButton* no = box->button(QMessageBox::No);
        ASSERT_NE(no, nullptr);
        no->click();
    });
    EXPECT_EQ(MessageDlg(SJ("表示 <b>x</b>"), mtConfirmation, mbYesNo), mrNo);

    AnswerModalBox<QInputDialog>([](QInputDialog* dlg) {
        dlg->setTextValue(QString::fromUtf8("黒"));
        dlg->accept();
    });
    std::string value = "a";
    EXPECT_TRUE(InputQuery("c", "p", value));
    EXPECT_SAME_TEXT(value, SJ("黒"));
}

// Characters typed that code page 932 lacks come back as "?" and are told of, so that a caller keeping
// the text can refuse it; a "?" typed as such is no loss.
TEST(Dialogs, AnInputBoxTellsOfCharactersCodePage932Lacks)
{
    struct Case {
        const char* typed;
        std::string value;
        bool lost;
    } cases[] = {
        {"定石?", SJ("定石") + "?", false},
        {"定石한", SJ("定石") + "?", true},
        {"😀", "?", true},
    };
    for (const Case& c : cases) {
        AnswerModalBox<QInputDialog>([&](QInputDialog* dlg) {
            dlg->setTextValue(QString::fromUtf8(c.typed));
            dlg->accept();
        });
        std::string value;
        bool lost = !c.lost;
        EXPECT_TRUE(InputQuery("c", "p", value, lost));
        EXPECT_SAME_TEXT(value, c.value) << c.typed;
        EXPECT_EQ(lost, c.lost) << c.typed;
    }
    // Cancelled: nothing typed, nothing lost.
    AnswerModalBox<QInputDialog>([](QInputDialog* dlg) {
        dlg->setTextValue(QString::fromUtf8("한"));
        dlg->reject();
    });
    std::string value = "keep";
    bool lost = true;
    EXPECT_FALSE(InputQuery("c", "p", value, lost));
    EXPECT_EQ(value, "keep");
    EXPECT_FALSE(lost);

    // The recorder answers with the same flag.
    DialogRecorder rec;
    rec.Script.push_back({mrOk, "?", true});
    EXPECT_TRUE(InputQuery("c", "p", value, lost));
    EXPECT_EQ(value, "?");
    EXPECT_TRUE(lost);
}

namespace {

// The texts of a box's push buttons, in the order of its button box.
QStringList ButtonTexts(QWidget* box)
{
    QStringList texts;
    if (auto* buttons = box->findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : buttons->buttons())
            texts << b->text();
    texts.sort();
    return texts;
}

} // namespace

TEST(Dialogs, QtsOwnBoxesAndDialogsSpeakJapanese)
{
    // What the program entries load at start-up, whatever the desktop's own language.
    ASSERT_TRUE(LoadJapaneseQtTexts()) << "qtbase_ja.qm is missing (Debian package qt6-translations-l10n)";
    const auto jp = [](const char* utf8) { return QString::fromUtf8(utf8); };
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };

    QStringList texts;
    AnswerModalBox<QMessageBox>([&](QMessageBox* box) {
        texts = ButtonTexts(box);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageDlg("q", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_SAME_TEXT(texts, sorted({jp("はい(&Y)"), jp("いいえ(&N)"), jp("キャンセル")}));

    AnswerModalBox<QMessageBox>([&](QMessageBox* box) {
        texts = ButtonTexts(box);
        box->button(QMessageBox::Ok)->click();
    });
    ShowErrorBox("e");
    EXPECT_SAME_TEXT(texts, QStringList({QStringLiteral("OK")}));

    AnswerModalBox<QInputDialog>([&](QInputDialog* dlg) {
        texts = ButtonTexts(dlg);
        dlg->reject();
    });
    std::string value;
    EXPECT_FALSE(InputQuery("c", "p", value));
    EXPECT_SAME_TEXT(texts, sorted({QStringLiteral("OK"), jp("キャンセル")}));

    // The file dialogs: their buttons and the labels of their boxes.
    for (const bool save : {false, true}) {
        QStringList labels;
        AnswerModalBox<QFileDialog>([&](QFileDialog* dlg) {
            texts = ButtonTexts(dlg);
            for (QLabel* l : dlg->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    labels << l->text();
            dlg->reject();
        });
        std::string name;
        TFileDialogOptions options;
        options.InitialDir = KOV_SOURCE_DIR;
        EXPECT_FALSE(save ? SaveFileDialog(options, name) : OpenFileDialog(options, name));
        EXPECT_SAME_TEXT(texts, sorted({save ? jp("保存(&S)") : jp("開く(&O)"), jp("キャンセル")})) << save;
        EXPECT_TRUE(labels.contains(jp("ファイル名(&N):")) || labels.contains(jp("ファイル名:"))) << labels.join('|').toStdString();
    }
}

// A box shows the whole of a long text inside the screen: a path of 260 characters, one folder name of
// 130 among them, has no space to break at, and would stretch the box past the screen's edge. The lines
// the text has of its own stay, and a short text is shown as it is.
TEST(Dialogs, ABoxShowsAWholeLongTextInsideTheScreen)
{
    const std::string folder(130, 'f');
    const std::string path = "/home/user/" + folder + "/" + std::string(100, 'g') + "/kadorum/index.dat";
    ASSERT_GE(path.size(), 260u);
    struct Case {
        const char* what;
        std::string text;
        bool error;   // the default error box, else a question
    } cases[] = {
        {"a sentence around a long path", SJ("目次ファイル ") + path + SJ(" を最後まで読めませんでした。追加・編集・削除しても書き込みません。"), false},
        {"the error box with a long path", SJ("ファイル ") + path + SJ(" を作成できません"), true},
        {"lines of its own, one long", SJ("一行目") + "\n" + path + "\n" + SJ("三行目"), false},
        {"a long text of words", [] {
             std::string t;
             for (int i = 0; i < 60; ++i)
                 t += "word ";
             return t;
         }(), false},
        {"one word of 300 letters", std::string(300, 'x'), false},
        {"a short text", SJ("削除しますか"), false},
        {"a short path", SJ("ファイル ") + "/tmp/a.idx" + SJ(" を作成できません"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = Cp932ToQString(c.text);
        std::string cut = "the box never came";
        QString label;
        AnswerModalBox<QMessageBox>([&](QMessageBox* box) {
            cut = boxtest::WhatTheBoxCutsOff(box, text);
            if (auto* l = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                label = l->text();
            box->button(c.error ? QMessageBox::Ok : QMessageBox::Yes)->click();
        });
        if (c.error)
            ShowErrorBox(c.text);
        else
            EXPECT_EQ(MessageDlg(c.text, mtConfirmation, mbYesNo), mrYes);
        EXPECT_TRUE(cut.empty()) << cut;
        if (text.size() < 40) {
            EXPECT_SAME_TEXT(label, text);   // nothing added to a short text
        }
    }
}

// A box's text as it reads, "|" at every place inside it where a line may break: Qt's own places and
// the ones the box adds (zero-width spaces, which read as nothing).
QString WithBreakPlacesShown(const QString& Text)
{
    QTextBoundaryFinder places(QTextBoundaryFinder::Line, Text);
    QString shown;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == QChar(0x200B))
            continue;
        places.setPosition(i);
        if (i > 0 && places.isAtBoundary())
            shown += QLatin1Char('|');
        shown += Text[i];
    }
    return shown;
}

// A long path may break after each of its separators, "/" and "\", so it breaks between its names as
// one reads it; only a name longer than 24 characters may break inside, every 24 characters, as long as
// the box does not know how wide its lines are (below: once shown, it keeps a name that fits on a line
// whole). Qt breaks after "/" (and ":") by itself, but not after "\", the separator of the paths the
// program builds.
TEST(Dialogs, ALongPathMayBreakAfterEachSeparator)
{
    const struct {
        const char* what;
        std::string path;
        QString places;   // the box's text, "|" where a line may break
    } cases[] = {
        {"a path of \"/\"", "/home/user/" + std::string(30, 'f') + "/2024/index.dat",
         QString::fromUtf8("/|home/|user/|ffffffffffffffffffffffff|ffffff/|2024/|index.dat")},
        {"a path of \"\\\"", "C:\\Users\\" + std::string(26, 'g') + "\\Kadorum\\index.dat",
         QString::fromUtf8("C:|\\Users\\|gggggggggggggggggggggggg|gg\\|Kadorum\\|index.dat")},
        {"a short path", "/tmp/a.idx", QString::fromUtf8("/|tmp/|a.idx")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDialogRequest r;
        r.Text = c.path;
        EXPECT_SAME_TEXT(WithBreakPlacesShown(MakeMessageBox(r)->text()), c.places);
    }
}

namespace {

// Folders of short names, each ended by Sep, that take up Width characters (at least 2).
std::string ShortFolders(int Width, char Sep)
{
    std::string folders;
    while (Width > 0) {
        int n = std::min(Width, 8);
        if (Width - n == 1)
            --n;
        folders += std::string(static_cast<std::size_t>(n - 1), 'd') + Sep;
        Width -= n;
    }
    return folders;
}

} // namespace

// A name longer than 24 characters that fits on a line of the box goes to the next line whole: the box
// breaks the path after the separator before it, never inside it ("…long_na" / "me_for_the_box"), at
// whatever column of the line the name comes to. Only a name longer than a line breaks inside, and the
// box still shows it whole.
TEST(Dialogs, ANameThatFitsOnALineBreaksAtItsSeparatorNotInside)
{
    const std::string name = "this_is_a_rather_long_name_for_the_box";   // 38 characters
    const struct {
        const char* what;
        char separator;
        std::string before, name, after;
        bool fitsOnALine;
    } cases[] = {
        {"a path of \"/\"", '/', "/home/", name, "/index.dat", true},
        {"a path of \"\\\"", '\\', "C:\\Users\\", name, "\\index.dat", true},
        {"a name longer than a line", '/', "/home/", std::string(150, 'n'), "/index.dat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int boxes = 0, brokenInside = 0;
        std::string cutOff, firstBreak;
        // Folders before the name move it along the line, one column at a time, over more than a line.
        for (int shift = 2; shift < 100; ++shift) {
            const std::string path = c.before + ShortFolders(shift, c.separator) + c.name + c.after;
            TDialogRequest r;
            r.Text = SJ("ファイル ") + path + SJ(" を作成できません");
            r.Type = mtError;
            const std::unique_ptr<QMessageBox> box = MakeMessageBox(r);
            box->show();
            const QString text = Cp932ToQString(r.Text);
            ++boxes;
            cutOff += boxtest::WhatTheBoxCutsOff(box.get(), text);
            const QStringList lines = boxtest::LinesOfTheBox(box.get());
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            ASSERT_EQ(label->fontMetrics().horizontalAdvance(QString::fromStdString(c.name + c.separator)) <=
                          label->contentsRect().width(),
                      c.fitsOnALine)
                << "the name is " << label->fontMetrics().horizontalAdvance(QString::fromStdString(c.name))
                << " pixels wide, a line " << label->contentsRect().width();
            // Where the lines part, against where the name lies in the text.
            const qsizetype nameStart = text.indexOf(QString::fromStdString(c.name));
            const qsizetype nameEnd = nameStart + static_cast<qsizetype>(c.name.size());
            qsizetype at = 0;
            bool inside = false;
            for (const QString& line : lines) {
                at += line.size();
                inside = inside || (at > nameStart && at < nameEnd);
            }
            if (inside && ++brokenInside == 1)
                firstBreak = "first with " + std::to_string(shift) + " characters of folders before it:\n" +
                             boxtest::Utf8(lines.join(QLatin1Char('\n')));
        }
        EXPECT_EQ(brokenInside, c.fitsOnALine ? 0 : boxes) << "boxes that break the name inside, of " << boxes << "; "
                                                          << firstBreak;
        EXPECT_SAME_TEXT(cutOff, "");
    }
}
