// The forty facts and tips of the title screen, in the order of their numbers.
// Line 1 of fact 4 ends in the up arrow (code page 437 code 24) of the key.
#include "title_art.h"

namespace plauder::title_art {

// Fact n is at index n - 1, so fact 8 is kFacts[7], and inserting or moving an entry renumbers
// those behind it. An empty second string marks a one-line fact; fact 5 is a two-line fact whose
// second line is just the full stop. Line breaks are set by hand, even inside a word, as in fact
// 8, so a changed text has to be divided again. One entry too many does not compile, but one too
// few leaves an empty fact at the end. The extern declaration in the header makes this const array
// visible to other files.
const std::array<Fact, 40> kFacts{{
    // "Katethen-" and "Hypothenusen-": the slips of the period text, kept.
    {"Im rechtwinkligen Dreieck ist das Katethenquadrat genau so groß",  // 1
     "wie das Hypothenusenquadrat. (Satz des Pythagoras)"},
    {"\"Gallia est omnis divisa in partes tres.\"",  // 2
     "(Gaius Julius Caesar, De bello Gallico)"},
    {"Geheime Funktion: Beim »Trelmond DOS-Duplon« kann mit der Taste 9",  // 3
     "(außer im Experten-Modus) mehrmals gemogelt werden!"},
    {"Geheime Funktion: Bei »BLOKIX III« kann mit der Taste BILD↑",  // 4
     "während des Spiels ganz einfach ins nächste Level gesprungen werden!"},
    {"Manchmal ist ein Punkt deplatziert", "."},  // 5
    {"Kennen Sie die", "Formel zur Flächenberechnung eines Kreisausschnittes?"},  // 6
    {"Kennen Sie die", "Formel zur Berechnung eines Kreisbogens?"},  // 7
    {"Versteckte Quobble-Funktion: Bei Eingabe von KLAVIO in der Namensab-",  // 8
     "frage spielt der Mister seine Lieblingsmelodie vor - fast in HiFi-Qualität!"},
    {"Der Durchmesser der Erde am Äquator ist 12.756 km lang.", ""},  // 9
    {"Die Landfläche der Erde ist 149 Mio. km² groß.", ""},  // 10
    {"Die Meeresfläche der Erde ist 361 Mio. km² groß.", ""},  // 11
    {"Die Oberfläche der Erde ist zu 71 Pozent von Wasser bedeckt.", ""},  // 12, "Pozent" kept
    {"1 Millimeter = 1.000 Mikrometer", ""},  // 13
    {"Die Zeitzone östlich von Greenwich (London) ist um 1 Stunde",  // 14
     "voraus, die westlich davon hinkt 1 Stunde hinterher."},
    {"Die Masse von 1 Liter Wasser entspricht 1 Kilogramm.", ""},  // 15
    {"Die frühesten geschriebenen Zahlen sind rund 5000 Jahre alt",  // 16
     "und stammen aus Sumer (heute Irak)."},
    {"Wasser kocht bei 100°C.", ""},  // 17
    {"Wasser gefriert bei 0°C.", ""},  // 18
    {"Temperatur wird in Grad Celsius (°C),", "Wärmeenergie in Joule (J) gemessen."},  // 19
    {"Die Reibung in Maschinen kann durch Kugellager", "verringert werden."},  // 20
    {"Als Operator bezeichnet man einen Fachmann für die Bedienung",  // 21
     "und Steuerung elektronischer Datenverarbeitungsanlagen."},
    {"Quobble-Tip: Wenn Sie der Vorspann von Morvanta Software",  // 22
     "Programmen langweilt, schauen Sie doch einfach solange weg!"},
    {"Der Muezzin ist ein islamischer Gemeindebeamter, der vom",  // 23
     "Minarett einer Moschee zu den Gebeten ruft."},
    {"Computer Aided Manufacturing (CAM):",  // 24
     "technische Fertigung mit Unterstützung eines elektronischen Rechners"},
    {"Unter Korrosion versteht man die chemische Zerstörung von",  // 25
     "Gesteinen oder Werkstoffen."},
    {"Der Pope ist ein Geistlicher der griechischen und", "russisch-orthodoxen Kirche."},  // 26
    {"TIPP: Die Geschwindigkeit dieses Programms lässt sich durch",  // 27
     "Erhöhung der Taktfrequenz enorm beschleunigen!"},
    {"Der Sextant ist ein Gerät zur Messung von Winkeln zwischen",  // 28
     "Gestirnen und Horizont."},
    {"Mikroprozessoren sind wenige Millimeter große Bauelemente, die die komplette",  // 29
     "Schaltung der zentralen Verarbeitungseinheit eines Computers enthalten."},
    {"Der Computer ist eine elektronische Rechenmaschine, mit der durch",  // 30
     "Hilfe bestimmter Software (Mister Quobble) kommuniziert werden kann."},
    {"Das Rechteck ist ein Viereck mit 4 rechten Winkeln, bei dem die",  // 31
     "gegenüberliegenden Seiten jeweils gleichlang und parallel sind."},
    {"Pascha ist der Titel der höchsten Beamten und Offiziere im", "Osmanischen Reich."},  // 32
    {"Die Hauptstadt von Alabama (USA) heißt Montgomery.", ""},  // 33
    {"James Watt (1736-1819) baute im Jahre 1769 die erste", "brauchbare Dampfmaschine."},  // 34
    {"Federwolken (Cirrus) bestehen aus fein verteilten Eisteilchen.", ""},  // 35
    {"Schäfchenwolken (Cirrocumulus) kommen in 6-12 km Höhe vor.", ""},  // 36
    {"Der Wellensittich ist ein Papageienvogel, der erstmals 1840 aus",  // 37
     "seiner Heimat Australien nach Europa gelangte."},
    {"Basketball ist ein Spiel für zwei Mannschaften zu je 5 Spielern und",  // 38
     "7 Auswechselspieler. Die Spielzeit beträgt 2 x 20 Minuten."},
    {"Die Bratsche, ein Streichinstrument, ist um eine Quinte tiefer",  // 39
     "gestimmt als die Violine und wird auch Viola genannt."},
    // "zusamengesetzte": the slip of the period text, kept.
    {"Antimaterie bilden aus Antiteilchen zusamengesetzte Atome, die die gleiche",  // 40
     "Masse, aber eine entgegengesetzte Ladung gegenüber normalen Teilchen haben."},
}};

// The fact data holds this text as well; no fact number draws it.
const Fact kGenitiveFact{"Der Genitiv (2. Fall) antwortet auf die Frage »Wessen?«", ""};

}  // namespace plauder::title_art
