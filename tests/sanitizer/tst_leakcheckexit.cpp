// The sanitizer build's leak check runs at each test's exit beside threads
// that GStreamer and Qt leave alive. It must finish there, whatever the heap
// looks like, and see what a thread-local holds.
#include <QProcess>
#include <QtTest>

class TestLeakCheckExit : public QObject
{
    Q_OBJECT

private slots:
    void exitBesideAThreadHoldingThreadLocals()
    {
#if !defined(__SANITIZE_ADDRESS__)
        QSKIP("only the sanitizer build checks for leaks at exit");
#endif
        // Runs with this test's own sanitizer options, as every test does.
        QProcess child;
        child.start(LX_TLS_THREAD_EXIT, {LX_TLS_HOLDER});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QVERIFY(child.waitForFinished(-1));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(errors));
        QVERIFY2(!errors.contains("LeakSanitizer"), qPrintable(errors));
        // Otherwise the heap was not laid out as this test needs.
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("16"));
    }
};

QTEST_GUILESS_MAIN(TestLeakCheckExit)
#include "tst_leakcheckexit.moc"
