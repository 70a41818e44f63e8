#!/usr/bin/env python3
"""Writes the source data of the sample catalogue (sample/*.tsv) from hand-written word lists.

Every name is invented. The output is deterministic; run it again after changing the lists:
    python3 tools/generate-sample-data.py sample/
TSV, UTF-8, one record per line; in text fields a backslash escapes newline (\\n), tab (\\t)
and itself (\\\\). The files are committed; make-sample-catalogue reads them.
"""
import random
import sys
from pathlib import Path

R = random.Random(1907)

FIRMS = [
    # name, address, city, country, phone
    ("Maison Velbrune", "14, rue des Tanneurs", "Grasse", "France", "+33 4 93 36 12 80"),
    ("Atelier Corvanne", "3, passage Brûlé", "Paris", "France", "+33 1 42 61 07 19"),
    ("Halvorsen & Pike", "22 Tidewater Lane", "London", "United Kingdom", "+44 20 7946 0321"),
    ("Fratelli Osmondi", "Via dei Cimatori 9", "Florence", "Italy", "+39 055 210 448"),
    ("Parfums Lisière", "88, avenue Mozart", "Paris", "France", "+33 1 45 20 33 71"),
    ("Casa Albarena", "Carrer de la Seda 41", "Barcelona", "Spain", "+34 93 318 22 60"),
    ("Drewitt Brothers", "410 Larkspur Avenue", "New York", "United States", "+1 212 555 0148"),
    ("Sillage Nordique", "Strandvejen 117", "Copenhagen", "Denmark", "+45 33 12 88 04"),
    ("Haus Wendelin", "Königsallee 61", "Düsseldorf", "Germany", "+49 211 863 3001"),
    ("Ombre de Sel", "7, quai de la Fosse", "Nantes", "France", "+33 2 40 48 71 15"),
    ("Verrerie de Montclaire", "Route de Baccarat", "Montclaire", "France", "+33 3 83 75 40 02"),
    ("Cristallerie Haudain", "2, place du Four", "Haudain", "Belgium", "+32 65 22 41 90"),
    ("Olfactoria Milano", "Corso Magenta 30", "Milan", "Italy", "+39 02 8645 1172"),
    ("Rosalind Crane Ltd.", "5 Coppergate Mews", "York", "United Kingdom", "+44 1904 611 208"),
    ("Parfumerie du Pont-Neuf", "1, quai de l'Horloge", "Paris", "France", "+33 1 43 54 90 66"),
    ("Kobayashi Kogei", "2-14-7 Ginza", "Tokyo", "Japan", "+81 3 3562 0417"),
    ("Zennor & Vale", "Harbour Street 12", "St Ives", "United Kingdom", "+44 1736 795 112"),
    ("Aurèle Distribution", "45, cours Lafayette", "Lyon", "France", "+33 4 78 60 22 39"),
    ("Benedek Illatszer", "Váci utca 18", "Budapest", "Hungary", "+36 1 318 4402"),
    ("Profumeria Santa Lucia", "Via Toledo 256", "Naples", "Italy", "+39 081 551 0934"),
    ("Grünberg Duftwaren", "Mariahilfer Straße 77", "Vienna", "Austria", "+43 1 526 1180"),
    ("Maison Thérive", "19, rue Saint-Roch", "Paris", "France", "+33 1 42 96 51 08"),
    ("Alcántara Perfumes", "Calle del Prado 8", "Madrid", "Spain", "+34 91 429 5531"),
    ("Hollis & Marchetti", "900 Wabash Row", "Chicago", "United States", "+1 312 555 0190"),
    ("Comptoir des Essences", "6, rue de l'Oratoire", "Grasse", "France", "+33 4 93 40 15 27"),
    ("Société Vernaison", "31, boulevard Carnot", "Cannes", "France", "+33 4 93 38 62 14"),
    ("Lindqvist Doft AB", "Drottninggatan 55", "Stockholm", "Sweden", "+46 8 411 2094"),
    ("Parfums Caudéran", "12, allées de Tourny", "Bordeaux", "France", "+33 5 56 44 19 83"),
    ("Meridian Fragrance Co.", "77 Harbourfront Road", "Sydney", "Australia", "+61 2 9555 0173"),
    ("Essências do Tejo", "Rua Garrett 64", "Lisbon", "Portugal", "+351 21 342 7710"),
    ("Wójcik i Synowie", "ul. Florianska 21", "Kraków", "Poland", "+48 12 421 3380"),
    ("Atelier Nocturne", "2, impasse des Lilas", "Montpellier", "France", "+33 4 67 60 12 48"),
    ("Ferrand-Oyelaran", "14 Marina Drive", "Lagos", "Nigeria", "+234 1 555 2070"),
    ("Casa Vellutina", "Rua Oscar Freire 1120", "São Paulo", "Brazil", "+55 11 3085 2261"),
    ("Brantôme Frères", "5, rue du Périgord", "Périgueux", "France", "+33 5 53 08 44 61"),
    ("Tallis Apothecary", "31 Chapel Row", "Bath", "United Kingdom", "+44 1225 480 916"),
    ("Van Doorne Parfums", "Herengracht 402", "Amsterdam", "Netherlands", "+31 20 555 0182"),
    ("Aziza Oud House", "Al Seef Street 9", "Dubai", "United Arab Emirates", "+971 4 555 0136"),
    ("Maison Quillard", "27, rue Paradis", "Marseille", "France", "+33 4 91 33 70 25"),
    ("Ostrander Scents", "1200 Pine Street", "Seattle", "United States", "+1 206 555 0115"),
    ("Parfums d'Aubrac", "Place du Foirail", "Laguiole", "France", "+33 5 65 44 31 07"),
    ("Sørensen & Kaae", "Nørregade 8", "Aarhus", "Denmark", "+45 86 12 40 77"),
    ("Helvetia Riechstoffe", "Bahnhofstrasse 44", "Zürich", "Switzerland", "+41 44 555 0129"),
    ("Les Jardins Ferréol", "9, chemin des Moulins", "Aix-en-Provence", "France", "+33 4 42 21 58 90"),
    ("Montagu Pearce", "18 Jermyn Arcade", "London", "United Kingdom", "+44 20 7946 0877"),
    ("Profumi Beltrami", "Calle Larga 22", "Venice", "Italy", "+39 041 520 6638"),
    ("Duftkontor Hansen", "Jungfernstieg 12", "Hamburg", "Germany", "+49 40 555 3308"),
    ("Maison Ysolde", "40, rue Jacob", "Paris", "France", "+33 1 43 26 18 44"),
    ("Kestrel & Lamb", "6 Old Mill Yard", "Edinburgh", "United Kingdom", "+44 131 496 0514"),
    ("Aromas de Oaxaca", "Calle Macedonio Alcalá 301", "Oaxaca", "Mexico", "+52 951 555 0147"),
    ("Parfums de l'Estérel", "3, boulevard du Midi", "Saint-Raphaël", "France", "+33 4 94 95 12 30"),
    ("Tamsin Vey Trading", "Unit 4, Quayside", "Bristol", "United Kingdom", "+44 117 496 0773"),
]

CREATORS = [
    "Amélie Dravonne", "Jules Ferracand", "Ottavia Lisce", "Henri Malbranque", "Solène Vautrin",
    "Pieter Okkerse", "Margit Halász", "Raoul Desplanches", "Ingrid Ahlgren", "Théo Castagnède",
    "Beatrix Colwyn", "Marcel Orvieux", "Lucienne Parrot-Maze", "Edwin Stallard", "Noor Haddadin",
    "Yvonne Sarcelle", "Augustin Brévière", "Clara Weidling", "Matthias Ortelsberg", "Céleste Arnaudy",
    "Ruy Calvente", "Philippa Treadgold", "Élise Mornand", "Kenji Arakawa", "Sabine Lhoste",
]
DESIGNERS = [
    "Gaston Rivelle", "Studio Marbeuf", "Lotte Brandvold", "Aurelio Fenzi", "Colette Maurignac",
    "Desmond Achterberg", "Atelier Linéaire", "Hélène Saint-Amour", "Oskar Pellow", "Mireille Daubenton",
    "Fenwick Design", "Anouk Verlaine-Roux", "Bastien Coquerel", "Studio Halde", "Imogen Quarrie",
]
GLASSWORKS = [
    "Verrerie de Montclaire", "Cristallerie Haudain", "Verreries Bréval", "Glashütte Lenzfeld",
    "Vetreria Murani", "Stourbridge Crystal Works", "Verrerie du Lys", "Vidrios Alcora",
    "Cristal d'Aurigny", "Glasbruk Sandvik",
]

TYPES = ["Eau de Parfum", "Eau de Toilette", "Extrait", "Eau de Cologne", "Parfum", "Eau Fraîche",
         "Eau de Parfum", "Eau de Toilette", "Eau de Parfum Intense", "Huile parfumée", "Parfum de toilette",
         "Eau de Cologne", "Extrait"]

FAMILIES = {
    "chypre": (["bergamot", "lemon", "peach", "clary sage", "coriander"],
               ["rose de mai", "jasmine", "ylang-ylang", "carnation", "orris"],
               ["oakmoss", "labdanum", "patchouli", "vetiver", "musk", "sandalwood"]),
    "floral aldehydic": (["aldehydes", "neroli", "bergamot", "lemon", "pear"],
                         ["jasmine", "rose", "lily of the valley", "orris", "ylang-ylang"],
                         ["vetiver", "sandalwood", "amber", "civet accord", "musk"]),
    "oriental": (["bergamot", "mandarin", "cardamom", "pink pepper"],
                 ["tuberose", "jasmine sambac", "cinnamon", "clove", "heliotrope"],
                 ["vanilla", "benzoin", "opoponax", "tonka bean", "amber", "incense"]),
    "fougère": (["lavender", "bergamot", "artemisia", "petitgrain"],
                ["geranium", "clary sage", "carnation", "orris"],
                ["coumarin", "oakmoss", "tonka bean", "vetiver", "musk"]),
    "leather": (["bergamot", "saffron", "clary sage", "violet leaf"],
                ["iris", "rose", "jasmine", "narcissus"],
                ["birch tar", "castoreum accord", "styrax", "labdanum", "suede musk"]),
    "citrus": (["lemon", "bergamot", "bitter orange", "lime", "grapefruit"],
               ["neroli", "orange blossom", "petitgrain", "rosemary"],
               ["white musk", "cedar", "vetiver", "ambrette"]),
    "woody": (["bergamot", "juniper", "black pepper", "elemi"],
              ["cedar", "cypress", "orris", "violet"],
              ["sandalwood", "vetiver", "guaiac wood", "oud", "ambergris accord"]),
    "green floral": (["galbanum", "violet leaf", "hyacinth", "bergamot"],
                     ["lily of the valley", "jasmine", "rose", "narcissus"],
                     ["oakmoss", "vetiver", "sandalwood", "musk"]),
    "gourmand": (["mandarin", "cassis", "pink pepper"],
                 ["praline accord", "orange blossom", "heliotrope", "almond"],
                 ["vanilla", "tonka bean", "caramel accord", "patchouli", "musk"]),
    "powdery floral": (["aldehydes", "bergamot", "mandarin"],
                       ["orris", "violet", "mimosa", "rose", "heliotrope"],
                       ["vanilla", "musk", "sandalwood", "tonka bean"]),
}

MOODS = [
    "A quiet, close-to-the-skin {fam} that opens bright and settles into {base}.",
    "Sparkling start of {top}; the heart is {heart}, and the drydown is warm with {base}.",
    "A {fam} of great poise. {Top} first, then a slow bloom of {heart}.",
    "Dense and velvety: {heart} over a deep bed of {base}.",
    "Fresh, almost bitter at first ({top}), it turns soft and powdery within the hour.",
    "The {fam} classic of its house, rounder than its predecessors, with a long {base} trail.",
    "Airy and transparent, {heart} carried by clean musks; a summer {fam}.",
    "Smoky and dry. {Heart} sit between {top} and a resinous base of {base}.",
    "Sweet and enveloping, a {fam} for evening wear, with {base} that lasts through the night.",
    "Crisp {top}, a green {heart} heart, and a mossy, slightly salty base.",
    "A soliflore built around {heart}, honest and unshowy.",
    "Warm spices over {heart}; the base of {base} is noticeably animalic.",
    "{Top} in the opening, bright but brief; what stays is a soft haze of {base}.",
    "An elegant {fam}, built like a piece of tailoring: {heart} at the centre, nothing superfluous.",
    "Rich and slightly old-fashioned. The {heart} accord is generous, the base of {base} almost waxy.",
    "Cool and luminous, with {top} and a watery {heart} heart; one of the lighter {fam} scents of its decade.",
    "Starts loud with {top}, calms down quickly, and ends as a skin scent of {base}.",
    "A study in {heart}: green at first, then honeyed, finally powdery.",
    "Resinous and dark; {base} dominates from the first minute, lifted only a little by {top}.",
    "Playful and fruity, a {fam} for daytime, with {heart} and a light musky trail.",
    "Austere at first sniff, it warms up on the skin and reveals {heart} over {base}.",
    "The composition rests on a contrast between {top} and {base}, held together by {heart}.",
]

FEMININE = ["Nuit", "Fleur", "Soie", "Lune", "Ombre", "Brume", "Aube", "Étoile", "Pluie", "Rose", "Poudre"]
MASCULINE = ["Jardin", "Voile", "Bois", "Ciel", "Rivage", "Cuir", "Ambre", "Velours", "Orage", "Sillage", "Songe"]
ADJ_F = ["Blanche", "Dorée", "Secrète", "Lointaine", "Bleue", "Ardente", "Perdue", "Noire", "Ambrée", "Légère",
         "Sauvage", "Fauve"]
ADJ_M = ["Blanc", "Doré", "Secret", "Lointain", "Bleu", "Ardent", "Perdu", "Noir", "Ambré", "Léger", "Sauvage",
         "Fauve"]
INVARIABLE = ["d'Hiver", "de Minuit", "d'Orient", "de Soie", "d'Automne", "du Soir", "de Néroli", "de Mai",
              "d'Ailleurs", "de Sable"]
ENGLISH_NAMES = ["Harbour Light", "Copper Rain", "Midnight Orchard", "Salt & Smoke", "Velvet Hour",
                 "Northern Fern", "Blue Gardenia", "Quiet Ember", "Winter Quince", "Paper Lily",
                 "The Long Summer", "Amber Lantern", "Rook", "Marigold Street", "Glass Meadow",
                 "Tobacco Moon", "Seventh Tide", "Hollow Cedar", "Linen & Pepper", "Last Dance"]
ITALIAN_NAMES = ["Acqua di Sera", "Notte Chiara", "Giardino Segreto", "Ambra Antica", "Fiore di Sale",
                 "Vento d'Estate", "Terra Rossa", "Luce di Maggio", "Cuoio Nero", "Rosa Tardiva"]
SPANISH_NAMES = ["Azahar de Noche", "Sombra Dorada", "Jazmín Salvaje", "Brisa de Cádiz", "Cuero Viejo",
                 "Flor de Sal", "Luna de Agosto", "Naranjo en Flor"]
GERMAN_NAMES = ["Waldesruh", "Abendrot", "Nebelgrün", "Fliederzeit", "Bernsteinweg", "Morgentau"]
SINGLE = ["Ondine", "Isolde", "Calliope", "Mirabelle", "Tanagra", "Zéphyr", "Océane", "Orphée", "Séléné",
          "Sirocco", "Marjolaine", "Capucine", "Athalie", "Iseult", "Mélusine", "Valkyrie", "Aurore", "Hespera"]

BOOKS = [
    "Varenne, C.: Les parfums de l'entre-deux-guerres. Éditions du Marronnier, Lyon {y}, p. {p}.",
    "Halloway, D.: A Century of Scent Bottles. Fenwick Press, London {y}, pp. {p}-{q}.",
    "Osmondi, L.: Profumi e profumieri. Sansoni Nuovi, Firenze {y}, p. {p}.",
    "Scent Review {v} ({y}), {p}-{q}: \"Notes from the counter\".",
    "Revue des Essences, no. {v}, {y}, p. {p} (advertisement).",
    "Bréval, M.: Flacons et cristaux. Musée de Montclaire, catalogue {y}, no. {v}.",
    "The Perfumer's Almanac {y}, entry {v}.",
    "Ortelsberg, M.: Riechstoffe im Wandel. Hansen Verlag, Hamburg {y}, S. {p}.",
    "Lindqvist, A.: Doft och minne. Sandvik förlag, Stockholm {y}, s. {p}.",
    "Journal of Olfactory History {v} ({y}), {p}-{q}.",
    "Mornand, É.: Dictionnaire des familles olfactives. Thérive, Paris {y}, art. \"{fam}\".",
    "Trade catalogue of {firm}, {y}, p. {p}.",
]


def oxford(items):
    return ", ".join(items[:-1]) + " and " + items[-1] if len(items) > 1 else items[0]


def perfume_name(used):
    while True:
        k = R.random()
        if k < 0.45:
            if R.random() < 0.5:
                n = R.choice(FEMININE) + " " + R.choice(ADJ_F + INVARIABLE)
            else:
                n = R.choice(MASCULINE) + " " + R.choice(ADJ_M + INVARIABLE)
        elif k < 0.62:
            n = R.choice(ENGLISH_NAMES)
        elif k < 0.70:
            n = R.choice(ITALIAN_NAMES)
        elif k < 0.76:
            n = R.choice(SPANISH_NAMES)
        elif k < 0.80:
            n = R.choice(GERMAN_NAMES)
        else:
            n = R.choice(SINGLE)
        if R.random() < 0.12:
            n += R.choice([" No. 2", " No. 5", " Intense", " Absolue", " Extrême", " Légère", " 1931", " II"])
        if n not in used:
            used.add(n)
            return n


def odour(fam, top, heart, base):
    s = R.choice(MOODS).format(fam=fam, top=oxford(top[:2]), Top=oxford(top[:2]).capitalize(),
                               heart=oxford(heart[:2]), Heart=oxford(heart[:2]).capitalize(),
                               base=oxford(base[:2]))
    if R.random() < 0.4:
        s += " " + R.choice([
            "Reformulated in the seventies; the first version is the richer one.",
            "Lasting power is moderate, sillage discreet.",
            "Often compared with its elder sister, but drier.",
            "It was sold mainly in the south of Europe.",
            "The later bottlings lose some of the moss.",
            "Worn by men and women alike.",
            "The first bottlings carry a paper label, later ones a gilded one.",
            "Sold for a while in a travel flacon with a leather case.",
            "Its success in Latin America outlasted that in Europe.",
            "A favourite of the house's founder, who wore it until the end of his life.",
            "The formula was changed twice after the original launch.",
            "The extrait is noticeably darker than the eau de toilette.",
        ])
    return s


def composition(top, heart, base):
    lines = ["Top notes: " + ", ".join(top) + ".",
             "Heart: " + ", ".join(heart) + ".",
             "Base: " + ", ".join(base) + "."]
    if R.random() < 0.25:
        lines.append("Concentration about " + str(R.choice([8, 12, 15, 18, 20, 25, 30])) + " % in alcohol.")
    return "\n".join(lines)


def literature(fam, firm, year):
    n = R.choice([0, 1, 1, 2, 2, 3, 4])
    out = []
    for _ in range(n):
        y = min(year + R.randint(0, 40), 2001)
        p = R.randint(9, 380)
        out.append(R.choice(BOOKS).format(y=y, p=p, q=p + R.randint(1, 6), v=R.randint(2, 60), fam=fam, firm=firm))
    return "\n".join(out)


LONG_ESSAY = [
    "The perfume was conceived in the winter of {y} in the small laboratory behind the shop in the rue des Tanneurs, "
    "where {creator} had worked for eleven years as an assistant before being allowed a formula of her own. "
    "The house books record more than four hundred trials between January and the following autumn.",
    "The early trials were built on a classic chypre skeleton: bergamot, a rose and jasmine heart, oakmoss and "
    "labdanum. What makes the finished perfume stand apart is the unusually large dose of orris butter, bought at "
    "great cost in Florence, and a small amount of a peach lactone that was then new on the market.",
    "Contemporary accounts describe the launch as a modest affair. The first bottles were sold only in the Grasse "
    "shop and in two Paris boutiques; the advertisement in the Revue des Essences of that spring shows the flacon "
    "against a painted landscape of olive terraces, with the line \"Une lumière d'après-midi\".",
    "The bottle, designed by {designer}, is a flattened oval of clear crystal with a frosted stopper in the shape "
    "of a closed poppy. It was made by {glass}, which kept the mould in use for almost thirty years. Early bottles "
    "carry an acid-etched signature under the base; later ones have a moulded mark.",
    "Sales grew slowly until the end of the decade, when the perfume was taken up by a touring theatre company whose "
    "leading actress wore it on and off stage. Letters preserved in the house archive speak of customers asking for "
    "\"the perfume of the lady in the blue coat\".",
    "During the war years the supply of natural materials became difficult. The formula was simplified twice: first "
    "the orris butter was reduced to a third, then the Bulgarian rose was replaced by a Turkish one. The house "
    "continued to sell the perfume, but marked the new bottles with a small star on the label.",
    "After the war the house tried to restore the original formula. A notebook of {creator} from that period lists "
    "the changes with remarkable frankness; she notes that the moss \"no longer breathes as it did\" and that the "
    "new batches of labdanum are \"sweeter and less honest\".",
    "Collectors distinguish four main bottlings: the pre-war extrait with the poppy stopper, the wartime edition "
    "with the star label, the post-war restoration in a heavier flacon, and the eau de toilette of the sixties in a "
    "tall ribbed bottle. The extrait is by far the rarest; fewer than two hundred examples are thought to survive.",
    "Analyses made on sealed bottles show the importance of the ageing of the moss: in well-kept examples the top "
    "notes have faded, but the heart of orris and rose remains intact, and the base has turned leathery and warm.",
    "The perfume was discontinued quietly, without announcement, when the house was sold. The last price list on "
    "which it appears offers only the eau de toilette, in two sizes, alongside three newer fragrances of the firm.",
    "A re-creation was attempted in the nineties from the surviving formula cards. It was shown to a small circle of "
    "collectors and perfumers but never sold; those who smelled it describe it as faithful in structure but thinner "
    "in texture, which is hardly surprising given the restrictions on oakmoss.",
    "Further reading: the house archive (letters, formula books and advertising proofs) is kept in the municipal "
    "library of Grasse; the bottle is described in the catalogue of the Montclaire museum; the story of the "
    "touring company is told in a memoir by its stage manager, published privately.",
]


def main(out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)

    firms = []
    for i, f in enumerate(FIRMS, start=1):
        firms.append((i * 10 + 100,) + f)
    firm_ids = [f[0] for f in firms]
    brands = [f for f in firms if "Verrerie" not in f[1] and "Cristallerie" not in f[1]]

    used = set()
    perfumes = []
    links = []
    synonyms = []
    fams = list(FAMILIES)
    next_id = 1
    for i in range(300):
        pid = next_id
        next_id += R.choice([1, 1, 1, 2, 3])
        fam = R.choice(fams)
        tops, hearts, bases = FAMILIES[fam]
        top = R.sample(tops, R.randint(2, min(4, len(tops))))
        heart = R.sample(hearts, R.randint(2, min(4, len(hearts))))
        base = R.sample(bases, R.randint(2, min(4, len(bases))))
        brand = R.choice(brands)
        year = R.randint(1905, 1998)
        name = perfume_name(used)
        odour_text = odour(fam, top, heart, base) if R.random() > 0.04 else ""
        perfumes.append({
            "ID": pid, "Name": name, "Type": R.choice(TYPES), "Odour": odour_text,
            "Creat1": R.choice(CREATORS) if R.random() > 0.1 else "",
            "Desin1": R.choice(DESIGNERS) if R.random() > 0.25 else "",
            "Glasw1": R.choice(GLASSWORKS) if R.random() > 0.3 else "",
            "Composition": composition(top, heart, base) if R.random() > 0.08 else "",
            "literature": literature(fam, brand[1], year),
            "MaterialID": "QP-%05d" % (pid * 7 + 1000),
        })
        links.append((pid, brand[0], "B"))
        sellers = R.sample([f for f in firm_ids if f != brand[0]], R.choice([0, 1, 1, 2, 2, 3]))
        for s in sellers:
            links.append((pid, s, "S"))
        if R.random() < 0.18:
            count = R.randint(1, 3)
            suffixes = R.sample(["export", "US market", "first edition", "travel size", "Japan", "Spain"], count)
            for pos in range(1, count + 1):
                synonyms.append((pid, pos, name.upper() if pos == 1 else name + " (" + suffixes[pos - 1] + ")",
                                 R.choice(["export name", "former name", "catalogue name", "trade name", ""])))

    # Fixed cases that the catalogue must show.
    special = [
        ("Nuit Blanche", "Eau de Parfum"), ("NUIT BLANCHE", "Extrait"), ("nuit blanche", "Eau de Toilette"),
        ("L'Heure d'Ambre", "Parfum"), ("Jardin d'Été", "Eau de Toilette"), ("Sœur Ambrée", "Extrait"),
        ("Crème Brûlée à l'Orange", "Eau de Parfum"), ("Äpfelblüte", "Eau de Cologne"), ("Ñandú", "Eau Fraîche"),
    ]
    for n, t in special:
        if n in used:
            continue
        used.add(n)
        pid = next_id
        next_id += 1
        fam = R.choice(fams)
        tops, hearts, bases = FAMILIES[fam]
        top, heart, base = tops[:3], hearts[:3], bases[:3]
        perfumes.append({"ID": pid, "Name": n, "Type": t, "Odour": odour(fam, top, heart, base),
                         "Creat1": R.choice(CREATORS), "Desin1": R.choice(DESIGNERS), "Glasw1": R.choice(GLASSWORKS),
                         "Composition": composition(top, heart, base), "literature": literature(fam, "the house", 1950),
                         "MaterialID": "QP-%05d" % (pid * 7 + 1000)})
        links.append((pid, R.choice(brands)[0], "B"))

    by_name = {p["Name"]: p for p in perfumes}
    # A long history that fills more than a printed page.
    hist = by_name["L'Heure d'Ambre"]
    essay = [para.format(y=1926, creator="Solène Vautrin", designer="Gaston Rivelle", glass="Verrerie de Montclaire")
             for para in LONG_ESSAY]
    hist["Creat1"], hist["Desin1"], hist["Glasw1"] = "Solène Vautrin", "Gaston Rivelle", "Verrerie de Montclaire"
    chronology = ["Chronology:"] + ["%d  %s" % (1926 + k * 3, ev) for k, ev in enumerate([
        "first trials in the Grasse laboratory", "launch in the Grasse shop and two Paris boutiques",
        "the poppy stopper is replaced by a simpler disc", "award at the Brussels trade fair",
        "the touring company adopts the perfume", "first export to London and New York",
        "orris reduced; the star label appears", "Bulgarian rose replaced by Turkish rose",
        "restoration of the pre-war formula", "new heavier flacon by the same glassworks",
        "eau de toilette in the tall ribbed bottle", "extrait withdrawn from the price list",
        "the house is sold; the perfume is discontinued", "first collectors' exhibition in Grasse",
        "re-creation shown to collectors, never sold"])]
    hist["literature"] = ("\n\n".join(essay) + "\n\n" + "\n".join(chronology) + "\n\n"
                          + literature("chypre", "Maison Velbrune", 1926))
    # A perfume without links.
    lonely = by_name["Ñandú"]
    links = [l for l in links if l[0] != lonely["ID"]]
    # A perfume with several brands and several sales firms.
    busy = by_name["Sœur Ambrée"]
    links = [l for l in links if l[0] != busy["ID"]]
    for fid, kind in ((110, "B"), (150, "B"), (230, "B"), (120, "S"), (170, "S"), (260, "S"), (340, "S")):
        links.append((busy["ID"], fid, kind))
    # A link to a firm that SUPPLIER.DB lacks.
    links.append((by_name["Jardin d'Été"]["ID"], 999, "S"))
    # A firm without links: the last firm of the list is never a brand or seller.
    orphan = firms[-1][0]
    links = [l for l in links if l[1] != orphan]
    # Synonyms for the case-only variants.
    synonyms.append((by_name["Nuit Blanche"]["ID"], 1, "White Night", "export name"))
    synonyms.append((by_name["Nuit Blanche"]["ID"], 2, "Notte Bianca", "Italian market"))

    links = sorted(set(links))
    seen = set()
    unique = []
    for l in links:
        if (l[0], l[1]) not in seen:
            seen.add((l[0], l[1]))
            unique.append(l)

    def esc(v):
        return str(v).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")

    def write(name, header, rows):
        with open(out / name, "w", encoding="utf-8", newline="\n") as f:
            f.write("\t".join(header) + "\n")
            for r in rows:
                f.write("\t".join(esc(v) for v in r) + "\n")

    cols = ["ID", "Name", "Type", "Odour", "Creat1", "Desin1", "Glasw1", "Composition", "literature", "MaterialID"]
    write("material.tsv", cols, [[p[c] for c in cols] for p in perfumes])
    write("supplier.tsv", ["ID", "Name", "Address", "City", "Country", "Phone"], firms)
    write("matsupp.tsv", ["MaterialID", "SupplierID", "SupplierType"], unique)
    write("synon.tsv", ["MaterialID", "Pos", "Name", "SF"], sorted(set(synonyms)))
    print(len(perfumes), "perfumes,", len(firms), "firms,", len(unique), "links,", len(synonyms), "synonyms")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "sample")
