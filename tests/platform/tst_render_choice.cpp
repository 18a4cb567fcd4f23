// How the window is drawn: which OpenGL renderers count as a rasterizer on
// the processor, how the variable, the setting of the installation and the
// probe decide, and how a bad setting is refused.
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include "installation.h"
#include "render_choice.h"
#include "test_env.h"

using RenderChoice::Mode;

// Checks how the program chooses between drawing on the graphics card and on the processor.
// Table-driven tests cover the recognition of renderer names, the precedence of variable, setting
// and probe, the loading of the setting, and the probe run in a child process. The probe tests run
// shell scripts that misbehave in known ways, and then this very program, whose main turns into
// the probe when started with the probe argument. Installation settings are global, so init saves
// them and cleanup puts them back around each data row.
class RenderChoiceTest : public QObject
{
    Q_OBJECT
    Installation::Settings before;

private Q_SLOTS:
    void init() { before = Installation::settings(); }
    void cleanup() { Installation::setForTesting(before); }

    void rendererStrings_data();
    void rendererStrings();
    void decision_data();
    void decision();
    void setting_data();
    void setting();
    void probeInItsOwnProcess_data();
    void probeInItsOwnProcess();
    void probeOfThisProgram();
    void rememberedPerDisplay();
};

// The rows that must be told apart are the close ones. The AMD and SVGA3D strings mention LLVM and
// yet are no software renderers, so a search for "LLVM" alone would be wrong. An empty string,
// meaning no OpenGL, counts as software.
void RenderChoiceTest::rendererStrings_data()
{
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("no OpenGL") << "" << true;
    QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
    QTest::newRow("softpipe") << "softpipe" << true;
    QTest::newRow("classic swrast") << "Software Rasterizer" << true;
    QTest::newRow("SwiftShader") << "Google SwiftShader" << true;
    QTest::newRow("SwiftShader behind ANGLE")
        << "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)" << true;
    QTest::newRow("Windows' own OpenGL") << "GDI Generic" << true;
    QTest::newRow("Windows' rasterizer") << "Microsoft Basic Render Driver" << true;
    QTest::newRow("Apple's") << "Apple Software Renderer" << true;
    QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
    QTest::newRow("AMD") << "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)" << false;
    QTest::newRow("NVIDIA") << "NVIDIA GeForce GTX 1050/PCIe/SSE2" << false;
    QTest::newRow("virtual machine with a host GPU") << "SVGA3D; build: RELEASE;  LLVM;" << false;
    QTest::newRow("virgl") << "virgl (Mesa Intel(R) Xe Graphics)" << false;
}

void RenderChoiceTest::rendererStrings()
{
    QFETCH(QString, renderer);
    QFETCH(bool, software);
    QCOMPARE(RenderChoice::isSoftwareRasterizer(renderer), software);
}

// A usable variable wins over the setting, and the probe runs when the mode that results is auto.
// With the variable "auto" over the setting software, for example, the card is asked and the
// answer is hardware.
void RenderChoiceTest::decision_data()
{
    QTest::addColumn<QString>("variable"); // "<unset>" for none
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("probed"); // what OpenGL answers
    QTest::addColumn<bool>("software");
    QTest::addColumn<bool>("asked"); // whether the probe ran

    const QString unset = QStringLiteral("<unset>");
    const QString gpu = QStringLiteral("NVIDIA GeForce GTX 1050/PCIe/SSE2");
    const QString cpu = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    const int autoMode = int(Mode::Auto), software = int(Mode::Software), fallback = int(Mode::Default);
    QTest::newRow("auto, graphics card") << unset << autoMode << gpu << false << true;
    QTest::newRow("auto, llvmpipe") << unset << autoMode << cpu << true << true;
    QTest::newRow("auto, no OpenGL") << unset << autoMode << "" << true << true;
    QTest::newRow("setting software, graphics card") << unset << software << gpu << true << false;
    QTest::newRow("setting default, llvmpipe") << unset << fallback << cpu << false << false;
    QTest::newRow("variable software over setting default") << "software" << fallback << gpu << true << false;
    // Blanks around the word and capitals are accepted in the variable.
    QTest::newRow("variable default over setting software") << " Default " << software << cpu << false << false;
    QTest::newRow("variable auto over setting software") << "auto" << software << gpu << false << true;
    // An unknown word falls through to the setting, here software, so the probe is not needed.
    QTest::newRow("bad variable passed over") << "fast" << software << gpu << true << false;
    QTest::newRow("empty variable passed over") << "" << autoMode << cpu << true << true;
}

void RenderChoiceTest::decision()
{
    QFETCH(QString, variable);
    QFETCH(int, setting);
    QFETCH(QString, probed);
    QFETCH(bool, software);
    QFETCH(bool, asked);
    int probes = 0;
    // "<unset>" becomes a null string, while the row with the empty variable passes an empty one;
    // both must leave the decision to the setting. The callback counts its calls so that a
    // needless probe shows.
    const RenderChoice::Choice c = RenderChoice::decide(
        variable == QLatin1String("<unset>") ? QString() : variable, Mode(setting), [&] {
            ++probes;
            return probed;
        });
    QCOMPARE(c.software, software);
    QCOMPARE(probes, asked ? 1 : 0);
    QVERIFY(!c.why.isEmpty());
    // The reason must quote the refused word, so that whoever set it can find it.
    if (variable == QLatin1String("fast"))
        QVERIFY2(c.why.contains(QLatin1String("\"fast\"")), qPrintable(c.why));
}

// The value is raw JSON, so that a row can hold something other than a text, such as true. A
// refused value reads back as "auto", the fallback the test passes in.
void RenderChoiceTest::setting_data()
{
    QTest::addColumn<QByteArray>("value"); // the JSON of the value
    QTest::addColumn<QString>("read");     // what the program reads afterwards
    QTest::addColumn<QString>("problem");  // empty for none
    QTest::newRow("software") << QByteArray(R"("software")") << "software" << "";
    QTest::newRow("default") << QByteArray(R"("default")") << "default" << "";
    // The text is kept as written, blanks included; it is parseMode that tolerates them.
    QTest::newRow("auto, with blanks and capitals") << QByteArray(R"(" Auto ")") << " Auto " << "";
    QTest::newRow("another word") << QByteArray(R"("fast")") << "auto"
                                  << "renderer qəbul edilmədi: “auto”, “software” və ya “default” olmalıdır.";
    QTest::newRow("not a text") << QByteArray("true") << "auto" << "renderer qəbul edilmədi: mətn olmalıdır.";
}

void RenderChoiceTest::setting()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, read);
    QFETCH(QString, problem);
    const QString file = TestEnv::dataDir() + QStringLiteral("/installation.json");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(R"({"api_base_url": "https://pawn.example.az/api/v1", "renderer": )" + value + "}");
    // Closed first, so that load finds the complete file.
    f.close();
    const QStringList problems = Installation::load(file);
    QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList {problem});
    // The other settings are taken all the same.
    QCOMPARE(Installation::settings().apiBaseUrl, QStringLiteral("https://pawn.example.az/api/v1"));
    QCOMPARE(Installation::value("renderer", QStringLiteral("auto")), read);
    // Whatever can be read back must parse, be it an accepted word or the fallback.
    QVERIFY(RenderChoice::parseMode(read).has_value());
}

// An answer is one line, ended by a line feed, from a process that exits with 0 in time. An empty
// line is an answer and means no OpenGL, whereas no output at all is none.
void RenderChoiceTest::probeInItsOwnProcess_data()
{
    QTest::addColumn<QString>("script"); // what the probe's process does
    QTest::addColumn<QString>("answer"); // "<none>" for no answer
    QTest::newRow("a renderer") << R"(printf 'llvmpipe (LLVM 15.0.6, 256 bits)\n')"
                                << "llvmpipe (LLVM 15.0.6, 256 bits)";
    QTest::newRow("no OpenGL") << R"(printf '\n')" << "";
    QTest::newRow("blanks around") << R"(printf '  Mesa Intel(R) UHD Graphics 620 \n')"
                                   << "Mesa Intel(R) UHD Graphics 620";
    QTest::newRow("no line end") << R"(printf 'llvmpipe')" << "<none>";
    QTest::newRow("more than a line") << R"(printf 'warning\nllvmpipe\n')" << "<none>";
    QTest::newRow("nothing") << "true" << "<none>";
    QTest::newRow("failed") << R"(printf 'llvmpipe\n'; exit 1)" << "<none>";
    // The shell kills itself after printing a good line; the crash still voids the answer.
    QTest::newRow("crashed") << R"(printf 'llvmpipe\n'; kill -SEGV $$)" << "<none>";
    // Prints 5000 letters and a line end, which is more than the probe accepts as a renderer's
    // name.
    QTest::newRow("too long a line") << R"(head -c 5000 /dev/zero | tr '\0' x; printf '\n')" << "<none>";
    QTest::newRow("hangs") << "sleep 20" << "<none>";
}

void RenderChoiceTest::probeInItsOwnProcess()
{
    QFETCH(QString, script);
    QFETCH(QString, answer);
    QElapsedTimer t;
    t.start();
    const std::optional<QString> r
        = RenderChoice::probeInChild(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, 1500);
    // The marker keeps a missing answer apart from an empty one, which the row without OpenGL
    // expects.
    QCOMPARE(r.value_or(QStringLiteral("<none>")), answer);
    // The limit for the child is 1.5 seconds. Five leave room for ending it, but not for waiting
    // out the script that sleeps for 20.
    QVERIFY(t.elapsed() < 5000);
    // A program that cannot be started gives no answer either.
    QVERIFY(!RenderChoice::probeInChild(QStringLiteral("/nonexistent/varnel-rorozuv"), {}, 1500));
}

void RenderChoiceTest::probeOfThisProgram()
{
    // This test program answers as the program does: its line comes back,
    // whatever OpenGL this machine has.
    const std::optional<QString> r = RenderChoice::probeInChild(
        QCoreApplication::applicationFilePath(), {QLatin1String(RenderChoice::probeArgument)}, 20000);
    QVERIFY(r.has_value());
    // The child's line comes back trimmed, so the name read in this process is trimmed as well
    // before they are compared.
    QCOMPARE(*r, RenderChoice::probeOpenGLRenderer().trimmed());
}

void RenderChoiceTest::rememberedPerDisplay()
{
    const QString here = RenderChoice::displayName();
    QVERIFY(here.startsWith(QGuiApplication::platformName()));
    // Any other name will do; it stands for a second display on which the program might be
    // started.
    const QString remote = here + QStringLiteral("RDP-Tcp#0");
    QVERIFY(!RenderChoice::rememberedRenderer(here));
    RenderChoice::rememberRenderer(here, QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));
    QCOMPARE(RenderChoice::rememberedRenderer(here), QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));
    QVERIFY(!RenderChoice::rememberedRenderer(remote));
    // An answer of no OpenGL is an answer too.
    RenderChoice::rememberRenderer(remote, QString());
    // The result holds an empty string, which is not the same as holding nothing: this display was
    // probed and had no OpenGL.
    QCOMPARE(RenderChoice::rememberedRenderer(remote), QString());
    // Remembering the second display has replaced the first, so just the latest answer is kept.
    QVERIFY(!RenderChoice::rememberedRenderer(here));
}

// As the program's main(): started as the probe, this program only probes.
int main(int argc, char *argv[])
{
    // Tested before anything else, as a probe run must print its one line and nothing more.
    // Preparing the test data or running the tests in the child would spoil the answer, and the
    // child would start probes of its own.
    if (RenderChoice::isProbeRun(argc, argv))
        return RenderChoice::probeMain(argc, argv);
    // Prepared before the application object exists, since Qt reads parts of its environment while
    // that is being built.
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestEnv::afterApp();
    RenderChoiceTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_render_choice.moc"
