// The picture written as PNG reads back pixel for pixel, its alpha kept
// only when it has one; a device that takes fewer bytes fails the writing.

#include "plot/png_encoder.hpp"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

namespace strovik::plot {

namespace {

// A picture with flat stretches, gradients and lone pixels, as a plot has.
QImage picture(QImage::Format format) {
    QImage image(173, 61, format);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x * 7 + y * 3) % 11 == 0 || y == 30)
                image.setPixelColor(x, y,
                                    QColor(x % 256, (y * 5) % 256, (x * y) % 256,
                                           format == QImage::Format_ARGB32 ? (x * 3) % 256 : 255));
    return image;
}

// Takes `room` bytes, then refuses.
class FullDevice : public QBuffer {
public:
    explicit FullDevice(qint64 room) : room_(room) {}

protected:
    qint64 writeData(const char* data, qint64 length) override {
        // size() is what the buffer already holds, so room_ is a total: with room 100 and 90 bytes
        // held, a write of 20 takes 10.
        const qint64 taken = std::min(length, room_ - size());
        if (taken <= 0) return -1;
        return QBuffer::writeData(data, taken);
    }

private:
    qint64 room_;
};

}  // namespace

class PngEncoderTest : public QObject {
    Q_OBJECT

private slots:
    void readsBackPixelForPixel_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("opaque") << static_cast<int>(QImage::Format_RGB32) << false;
        // hasAlphaChannel() goes by the format, not the pixels, so this opaque picture still keeps
        // an alpha channel. At alpha 255 premultiplying changes no colour, so the exact comparison
        // holds.
        QTest::newRow("premultiplied, opaque") << static_cast<int>(QImage::Format_ARGB32_Premultiplied) << true;
        QTest::newRow("with alpha") << static_cast<int>(QImage::Format_ARGB32) << true;
    }
    void readsBackPixelForPixel() {
        QFETCH(int, format);
        QFETCH(bool, alpha);
        const QImage original = picture(static_cast<QImage::Format>(format));
        QByteArray bytes;
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(writePng(original, device));
        // Opening again puts the position back at the start, where the reader has to begin.
        device.close();

        QVERIFY(device.open(QIODevice::ReadOnly));
        QImageReader reader(&device, "png");
        const QImage read = reader.read();
        QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(read.size(), original.size());
        QCOMPARE(read.hasAlphaChannel(), alpha);
        // QImages of different formats never compare equal, and the reader picks its own format,
        // so both sides are converted to one.
        QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), original.convertToFormat(QImage::Format_ARGB32));
    }

    void aDeviceThatFillsUpFailsTheWriting() {
        const QImage original = picture(QImage::Format_RGB32);
        // Room 0 fails at the first write, and 8 holds just the PNG signature. The larger rooms
        // run out later, which needs a picture that encodes to more than 2000 bytes.
        for (const qint64 room : {qint64{0}, qint64{8}, qint64{100}, qint64{2000}}) {
            FullDevice device(room);
            QVERIFY(device.open(QIODevice::WriteOnly));
            QVERIFY2(!writePng(original, device), qPrintable(QString::number(room)));
        }
        QByteArray bytes;
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::WriteOnly));
        // A null picture is turned away before libpng is set up, so the device gets no byte at
        // all.
        QVERIFY(!writePng(QImage(), device));
        QVERIFY(bytes.isEmpty());
    }
};

int runPngEncoderTests(int argc, char** argv) {
    PngEncoderTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::plot

#include "png_encoder_test.moc"
