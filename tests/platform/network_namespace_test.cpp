#include "platform/office/network_namespace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// Set, the test program enters a namespace at once, before any thread of Qt's runs, and prints
// what its process then has: its user, its network devices, and whether the loopback address
// can be reached.
const char childVariable[] = "QUILLARY_TEST_ENTER_NETWORK_NAMESPACE";

QStringList networkDevices()
{
    QFile table(QStringLiteral("/proc/self/net/dev"));
    QStringList devices;
    if (table.open(QIODevice::ReadOnly))
        // Two header lines, then "name: counters" a device.
        for (const QByteArray &line : table.readAll().split('\n').mid(2))
            if (line.contains(':'))
                devices << QString::fromLatin1(line.left(line.indexOf(':')).trimmed());
    return devices;
}

QByteArray loopbackConnection()
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(9);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    const int error = errno;
    ::close(fd);
    return connected ? "connected" : error == ENETUNREACH ? "unreachable" : "refused or other";
}

int enterAndReport()
{
    if (!NetworkNamespace().enterInChild())
        return 3;
    std::printf("%u %s %s\n", unsigned(::getuid()), qPrintable(networkDevices().join(',')),
                loopbackConnection().constData());
    return 0;
}

constexpr uid_t nobody = 65534;

} // namespace

class NetworkNamespaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Root, and an ordinary user who may make a namespace only inside a user namespace of their
    // own: either way the process keeps its user and has no network device but a loopback that
    // is down, so that not even this machine's addresses answer.
    void leavesTheNetworkAndKeepsTheUser_data()
    {
        QTest::addColumn<uid_t>("user");
        QTest::newRow("root") << uid_t(0);
        QTest::newRow("ordinary user") << nobody;
    }
    void leavesTheNetworkAndKeepsTheUser()
    {
        QFETCH(uid_t, user);
        if (::geteuid() != 0)
            QSKIP("Playing root and another user needs root");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(childVariable, QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setChildProcessModifier([user] {
            if (user != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0
                              || ::setresuid(user, user, user) != 0))
                ::_exit(4);
        });
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArray::number(user) + " lo unreachable\n");
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return enterAndReport();
    QCoreApplication application(argc, argv);
    NetworkNamespaceTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "network_namespace_test.moc"
