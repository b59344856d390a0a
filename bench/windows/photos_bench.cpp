// A job with photos as the job window opens and saves it: twenty photos, each a 1600 × 1200
// JPEG as Add Photo… keeps it, in one job file. Opening reads, checks and shares every image;
// saving writes them all and renames the file into place. Runs offscreen unless a platform is set.

#include "jobdocument.h"
#include "jobfile.h"
#include "photofile.h"

#include <QApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace sarkelo::jobwin {
namespace {

constexpr int kPhotos = 20;

// A picture with the detail of a photograph (a gradient under fine noise): its JPEG is as large
// as a camera's scaled to the same size, some 300 to 500 kB.
QImage photograph(int seed)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    std::uint32_t noise = 2463534242U + static_cast<std::uint32_t>(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise ^= noise << 13U;
            noise ^= noise >> 17U;
            noise ^= noise << 5U;
            const int grain = static_cast<int>(noise & 31U);
            line[x] = qRgb((x / 7 + grain) & 0xff, (y / 5 + grain) & 0xff, ((x + y) / 13) & 0xff);
        }
    }
    return image;
}

struct PhotoJob
{
    PhotoJob()
    {
        job::Job job;
        job.title = "Twenty photos";
        for (int i = 0; i < 4; ++i) {
            job::Task task;
            task.name = "Task " + std::to_string(i + 1);
            task.weight = 12;
            task.frequency = equation::kLiftPerMinute;
            task.origin = {30, 70, 0, job::Coupling::Good};
            task.distance = 40;
            job.tasks.push_back(task);
        }
        for (int i = 0; i < kPhotos; ++i) {
            const QString file = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            QImageWriter writer(file, "jpeg");
            writer.setQuality(kJpegQuality);
            writer.write(photograph(i));
            auto photo = photoFromFile(file);
            job.tasks[static_cast<std::size_t>(i % 4)].photos.push_back(
                std::get<job::Photo>(std::move(photo)));
        }
        path = dir.filePath(QStringLiteral("photos.sarkelo-job"));
        const std::string text = job::writeJob(job);
        bytes = text.size();
        std::ofstream(path.toStdString(), std::ios::binary) << text;
    }
    QTemporaryDir dir;
    QString path;
    std::size_t bytes = 0;
};

PhotoJob &photoJob()
{
    static PhotoJob made;
    return made;
}

void OpenJobWithTwentyPhotos(benchmark::State &state)
{
    PhotoJob &job = photoJob();
    for ([[maybe_unused]] auto _ : state) {
        JobDocument document;
        const QString error = document.open(job.path);
        benchmark::DoNotOptimize(error.size());
    }
    state.counters["file_MB"] = static_cast<double>(job.bytes) / 1e6;
}
BENCHMARK(OpenJobWithTwentyPhotos)->Unit(benchmark::kMillisecond);

void SaveJobWithTwentyPhotos(benchmark::State &state)
{
    PhotoJob &job = photoJob();
    JobDocument document;
    document.open(job.path);
    const QString copy = job.dir.filePath(QStringLiteral("copy.sarkelo-job"));
    for ([[maybe_unused]] auto _ : state) {
        const QString error = document.saveTo(copy);
        benchmark::DoNotOptimize(error.size());
    }
}
BENCHMARK(SaveJobWithTwentyPhotos)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sarkelo::jobwin

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
