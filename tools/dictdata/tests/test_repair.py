"""Idiom repairs, readings from several sources, the choice of stroke code and
the words on the character pages, on small hand-made fixtures."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import cyrepair  # noqa: E402
import hanzi  # noqa: E402
import words  # noqa: E402

# the characters' readings (kest_hz), and readings only other sources list
FIT = {
    "名": "míng", "胜": "shèng", "古": "gǔ", "迹": "jì", "惊": "jīng", "心": "xīn", "动": "dòng", "魄": "pò",
    "取": "qǔ", "而": "ér", "代": "dài", "之": "zhī", "泣": "qì", "不": "bù", "成": "chéng", "声": "shēng",
    "风": "fēng", "云": "yún", "变": "biàn", "幻": "huàn", "进": "jìn", "退": "tuì", "两": "liǎng",
    "难": "nán nàn", "一": "yī", "帆": "fān", "顺": "shùn", "耳": "ěr", "濡": "rú", "目": "mù", "染": "rǎn",
    "种": "zhǒng zhòng", "瓜": "guā", "得": "dé de děi", "豆": "dòu", "七": "qī", "病": "bìng", "八": "bā",
    "倒": "dǎo dào", "菜": "cài", "宁": "níng nìng", "为": "wéi wèi", "鸡": "jī", "口": "kǒu", "无": "wú",
    "牛": "niú", "后": "hòu", "朋": "péng", "严": "yán", "于": "yú", "律": "lǜ", "已": "yǐ", "己": "jǐ",
    "直": "zhí", "扑": "pū", "朴": "pǔ piáo", "华": "huá", "各": "gè", "色": "sè", "样": "yàng", "弃": "qì",
    "如": "rú", "敝": "bì", "屐": "jī", "屣": "xǐ", "被": "bèi", "发": "fā fà", "左": "zuǒ", "衽": "rèn",
    "箪": "dān", "食": "shí", "壶": "hú", "浆": "jiāng", "改": "gǎi", "行": "xíng háng", "自": "zì",
    "新": "xīn", "情": "qíng", "禁": "jìn jīn", "衣": "yī", "锦": "jǐn", "还": "huán hái", "乡": "xiāng",
}
FIT = {c: set(r.split()) for c, r in FIT.items()}
KNOWN = {"被": {"pī"}, "食": {"sì"}, "衣": {"yì"}}
MAIN = {c: sorted(r)[0] for c, r in FIT.items()}

CEDICT = [
    ("名勝古蹟", "名胜古迹", "ming2 sheng4 gu3 ji4", ["places of historic interest"]),
    ("驚心動魄", "惊心动魄", "jing1 xin1 dong4 po4", ["(idiom) shaken to the core"]),
    ("種瓜得瓜，種豆得豆", "种瓜得瓜，种豆得豆", "zhong4 gua1 de2 gua1 , zhong4 dou4 de2 dou4",
     ["(idiom) you reap what you sow"]),
    ("嚴於律己", "严于律己", "yan2 yu2 lu:4 ji3", ["(idiom) to be strict with oneself"]),
    ("各色各樣", "各色各样", "ge4 se4 ge4 yang4", ["(idiom) diverse"]),
    ("棄之如敝屣", "弃之如敝屣", "qi4 zhi1 ru2 bi4 xi3", ["(idiom) to discard like a worn-out shoe"]),
    ("簞食壺漿", "箪食壶浆", "dan1 si4 hu2 jiang1", ["(idiom) food and drink"]),
    ("情不自禁", "情不自禁", "qing2 bu4 zi4 jin1", ["(idiom) cannot help"]),
    ("衣錦還鄉", "衣锦还乡", "yi1 jin3 huan2 xiang1", ["(idiom) to come home in glory"]),
    ("愚公移山", "愚公移山", "yu2 gong1 yi2 shan1", ["lit. the foolish old man who removed the mountains (idiom)",
                                                   "fig. perseverance"]),
]
PRO = {"取而代之": ("qǔ ér dài zhī", 1e-9), "直扑无华": ("zhí pū wú huá", 3e-12), "风云变幻": ("fēng yún biàn huàn", 1e-9),
       "七病八倒": ("qī bìng bā dǎo", 3e-12), "严于律已": ("yán yú lǜ yǐ", 3e-12),
       "被发左衽": ("bèi fà zuǒ rèn", 3e-12), "情不自禁": ("qíng bù zì jīn", 1e-9),
       "衣锦还乡": ("yī jǐn huán xiāng", 1e-9), "愚公移山": ("yú gōng yí shān", 2e-11)}
WORDS = ["宁为鸡口，无为牛后", "直朴无华", "鸡口牛后"]


def repairer():
    return cyrepair.Repairer(FIT, KNOWN, MAIN, cyrepair.Witnesses(CEDICT, PRO, {}, WORDS))


class IdiomRepairTest(unittest.TestCase):
    CASES = [
        # (idiom, pinyin as the source has it, idiom and pinyin after, kinds)
        ("名胜古迹", "míng shèng gǔ jī", "名胜古迹", "míng shèng gǔ jì", ["tone"]),
        ("惊心动魄", "jīng xīng dòng pò", "惊心动魄", "jīng xīn dòng pò", ["letters"]),
        ("取而代之", "qǔ é dài zhī", "取而代之", "qǔ ér dài zhī", ["letters"]),
        ("泣不成声", "qǐ bù chéng shēng", "泣不成声", "qì bù chéng shēng", ["tone"]),   # no source: its one qi
        ("风云变幻", "fēng yún bià huàn", "风云变幻", "fēng yún biàn huàn", ["letters"]),
        ("进退两难", "jǐn tuì liǎng nán", "进退两难", "jìn tuì liǎng nán", ["tone"]),
        ("一帆风顺", "yī fán fēng shùn", "一帆风顺", "yī fān fēng shùn", ["tone"]),
        ("耳濡目染", "ěr rǔ mù rǎn", "耳濡目染", "ěr rú mù rǎn", ["tone"]),
        ("种瓜得瓜，种豆得豆", "zhòng guā dé guā，zhòng dòu d",
         "种瓜得瓜，种豆得豆", "zhòng guā dé guā，zhòng dòu dé dòu", ["lost syllables"]),
        ("七菜倒", "qī bìng bā dǎo", "七病八倒", "qī bìng bā dǎo", ["lost characters"]),
        ("宁为鸡口，无为朋", "nìng wéi jī kǒu，wú wéi niú hòu",
         "宁为鸡口，无为牛后", "nìng wéi jī kǒu，wú wéi niú hòu", ["lost characters"]),
        ("严于律已", "yán yú lǜ jǐ", "严于律己", "yán yú lǜ jǐ", ["character"]),
        ("直扑无华", "zhí pǔ wú huá", "直朴无华", "zhí pǔ wú huá", ["character"]),   # a word list holds it
        ("各色名样", "gè sè gè yàng", "各色各样", "gè sè gè yàng", ["character"]),
        ("弃之如敝屐", "qì zhī rú bì xǐ", "弃之如敝屣", "qì zhī rú bì xǐ", ["character"]),
        ("改行自新", "gǎi xíng zìxīn", "改行自新", "gǎi xíng zì xīn", ["syllable breaks"]),
        ("情不自禁", "qíng bù zì jìn", "情不自禁", "qíng bù zì jīn", ["reading, two sources agree"]),
        ("衣锦还乡", "yì jǐn huán xiāng", "衣锦还乡", "yī jǐn huán xiāng", ["tone"]),  # two sources: yì goes
        ("不成", "bú chéng", "不成", "bù chéng", ["citation tone 一/不"]),
        ("惊心", "jīng xiān", "惊心", "jīng xiān", []),       # no source, no reading with those letters
        ("惊心", "jīng xíen", "惊心", "jīng xién", ["tone mark placement"]),
        # classical readings the character table lacks stay
        ("被发左衽", "pī fà zuǒ rèn", "被发左衽", "pī fà zuǒ rèn", []),   # one source says bèi: not enough
        ("箪食壶浆", "dān sì hú jiāng", "箪食壶浆", "dān sì hú jiāng", []),
        ("名胜古迹", "míng shèng gǔ jì", "名胜古迹", "míng shèng gǔ jì", []),
        ("𪚥𪚥", "zhé zhé", "𪚥𪚥", "zhé zhé", []),          # characters no table knows
    ]

    def test_cases(self):
        for name, py, want_name, want_py, kinds in self.CASES:
            with self.subTest(name=name, py=py):
                rec = {"ChengYu": name, "PingYin": py, "content": "同%s”。" % name, "pyjm": ""}
                got = repairer().repair(rec)
                self.assertEqual((rec["ChengYu"], rec["PingYin"], got), (want_name, want_py, kinds))
                self.assertEqual(rec["pyjm"], cyrepair.initials(want_py))
                self.assertEqual(rec["content"], "同%s”。" % want_name)   # the old name goes in the text too

    def test_merge_and_count(self):
        rows = [{"ChengYu": "进退两难", "PingYin": "jìn tuì liǎng nán", "content": "", "samples": "例"},
                {"ChengYu": "进退两难", "PingYin": "jǐn tuì liǎng nán", "content": "处境困难", "samples": ""},
                {"ChengYu": "泣不成声", "PingYin": "qǐ bù chéng shēng", "content": "", "samples": ""}]
        fit = {c: set(r) for c, r in FIT.items()}
        self.assertEqual(cyrepair.fit_count(rows, fit), (1, 3))
        rep = repairer()
        out = cyrepair.repair_all(rows, rep)
        self.assertEqual([(r["ChengYu"], r["PingYin"], r["content"], r["samples"]) for r in out],
                         [("进退两难", "jìn tuì liǎng nán", "处境困难", "例"), ("泣不成声", "qì bù chéng shēng", "", "")])
        self.assertEqual((rep.stats["merged"], rep.stats["tone"]), (1, 2))
        self.assertEqual(cyrepair.fit_count(out, fit), (2, 2))

    def test_damage_learned_from_another_row(self):
        # no source holds 羞以牛后; 鸡口朋 -> 鸡口牛后 shows what 朋 stands for
        rows = [{"ChengYu": "羞以朋", "PingYin": "xiū yǐ niú hòu"}, {"ChengYu": "鸡口朋", "PingYin": "jī kǒu niú hòu"},
                {"ChengYu": "朋友", "PingYin": "péng yǒu"}]
        fit = dict(FIT, 羞={"xiū"}, 以={"yǐ"}, 友={"yǒu"})
        rep = cyrepair.Repairer(fit, KNOWN, MAIN, cyrepair.Witnesses(CEDICT, PRO, {}, WORDS))
        out = cyrepair.repair_all(rows, rep)
        self.assertEqual([r["ChengYu"] for r in out], ["羞以牛后", "鸡口牛后", "朋友"])
        self.assertEqual(rep.stats["lost characters"], 2)

    def test_render_and_canon(self):
        self.assertEqual(cyrepair.render("种豆，得豆", ["zhòng", "dòu", "dé", "dòu"]), "zhòng dòu，dé dòu")
        for syl, want in [("jíe", "jié"), ("bìan", "biàn"), ("zìxīn", "zìxīn"), ("ma", "ma"), ("d", "d")]:
            with self.subTest(syl=syl):
                self.assertEqual(cyrepair.canon(syl), want)

    def test_added_from_cedict(self):
        have = {"名胜古迹", "惊心动魄", "严于律己", "各色各样", "弃之如敝屣", "箪食壶浆", "情不自禁", "衣锦还乡"}
        expl = {"种瓜得瓜，种豆得豆": "种什么，收什么。"}
        rows = cyrepair.cedict_idioms(CEDICT, have, expl, {"愚公移山": 2e-11})
        self.assertEqual([(r["ChengYu"], r["PingYin"], r["content"], r["pyjm"]) for r in rows], [
            ("愚公移山", "yú gōng yí shān", "lit. the foolish old man who removed the mountains; fig. perseverance",
             "ygys"),  # more frequent
            ("种瓜得瓜，种豆得豆", "zhòng guā dé guā，zhòng dòu dé dòu", "种什么，收什么。", "zgdgzddd"),
        ])  # 名胜古迹 is no "(idiom)"; the others are there


class ReadingsTest(unittest.TestCase):
    CN = {"spell": {"斤": ["gōng", "jīn"], "桔": ["jié", "jú"], "乄": ["x"]}}
    UH = {
        "裳": {"kTGHZ2013": "327.030:shang", "kXHC1983": "0120.140:cháng 1007.010:shang",
              "kHanyuPinlu": "shang(56)"},
        "桔": {"kTGHZ2013": "173.080:jié", "kMandarin": "jú", "kHanyuPinlu": "jú(11)"},
        "斤": {"kTGHZ2013": "175.120:jīn"},
        "迹": {"kTGHZ2013": "158.100:jì", "kMandarin": "jī", "kHanyuPinyin": "63831.040:jī", "kXHC1983": "0518.030:jī"},
        "一": {"kTGHZ2013": "448.010:yī", "kXHC1983": "1332.010:yī 1332.010:yí 1332.010:yì"},
        "被": {"kTGHZ2013": "014.160:bèi", "kHanyuPinyin": "53085.110:bèi,bì,pī,pì"},
    }

    def test_listed(self):
        cases = [("裳", {"shang", "cháng"}), ("桔", {"jié", "jú"}), ("斤", {"jīn", "gōng"}),
                 ("迹", {"jì"}),                 # jī: the reading the list gave another tone
                 ("一", {"yī"}),                 # the tones before other syllables are no readings
                 ("被", {"bèi", "bì", "pī", "pì"})]
        for ch, want in cases:
            with self.subTest(ch=ch):
                self.assertEqual(hanzi.listed_readings(ch, self.UH[ch], self.CN), want)
        self.assertEqual(hanzi.listed_readings("裳", self.UH["裳"], self.CN, xhc=False), {"shang"})

    def test_union_of_what_is_used(self):
        used = hanzi.reading_usage([("霓裳", ["ní", "cháng"]), ("桔子", ["jú", "zi"]), ("足迹", ["zú", "jī"]),
                                    ("被发", ["pī", "fà"]), ("x", ["a", "b"])])
        got, added = hanzi.char_readings(self.CN, self.UH, used)
        self.assertEqual({c: got[c] for c in "裳桔斤迹被"},
                         {"裳": ["shang", "cháng"], "桔": ["jié", "jú"],   # the main reading stays first
                          "斤": ["jīn"], "迹": ["jì"], "被": ["bèi", "pī"]})
        self.assertEqual(added, {"裳": ["cháng"], "桔": ["jú"], "被": ["pī"]})
        self.assertNotIn("乄", got)   # "x" is no reading
        self.assertEqual(hanzi.char_readings(self.CN, self.UH)[0]["裳"], ["shang"])


class StrokeCodeChoiceTest(unittest.TestCase):
    def test_pick(self):
        cases = [
            ("cnchar drops a stroke", "皙", {"皙": "123433122511"}, {}, {"皙": "1234331232511"}, 13,
             ("1234331232511", "rime-taiwan")),
            ("mainland one too many", "坰", {}, {"坰": "121251251"}, {"坰": "12125251"}, 8, ("12125251", "rime-taiwan")),
            ("cnchar first when it fits", "中", {"中": "2512"}, {"中": "2512"}, {"中": "25121"}, 4, ("2512", "cnchar")),
            ("none fits: the first", "䒦", {}, {"䒦": "1223454"}, {}, 11, ("1223454", "rime-mainland")),
            ("no count: the first", "x", {"x": "12"}, {"x": "1"}, {}, None, ("12", "cnchar")),
            ("no code", "y", {}, {}, {}, 3, ("", "")),
        ]
        for what, ch, cn, ml, tw, n, want in cases:
            with self.subTest(what):
                self.assertEqual(hanzi.pick_code(hanzi.stroke_codes(ch, cn, tw, ml), n), want)

    def test_rows_mark_a_length_that_differs(self):
        cn = {"spell": {}, "counts": {}, "order": {"皙": "123433122511"}, "radical": {}, "trad": {}, "zhuyin": {}}
        uh = {"皙": {"kMandarin": "xī", "kTotalStrokes": "13"}, "䒦": {"kMandarin": "fàn", "kTotalStrokes": "11"}}
        rows, st = hanzi.build_char_rows(cn, uh, {}, {"皙": "1234331232511"}, {"䒦": "1223454"}, {})
        self.assertEqual(sorted((r["name"], r["bhm"], r["bhmsrc"]) for r in rows),
                         [("䒦", "1223454", "rime-mainland (length differs)"), ("皙", "1234331232511", "rime-taiwan")])
        self.assertEqual((st["code_by_length"], st["length_differs"]), (1, 1))


class CharWordsTest(unittest.TestCase):
    def row(self, word, spell, freq, src="cedict"):
        return {"word": word, "spell": spell, "freq": freq, "pysrc": src}

    def test_words_per_reading(self):
        rows = [self.row("中国", "zhōng guó", 1e-7), self.row("中华人民共和国", "zhōng huá rén mín gòng hé guó", 9e-9),
                self.row("其中", "qí zhōng", 3e-8), self.row("中毒", "zhòng dú", 1e-9),
                self.row("高中", "gāo zhōng", 4e-9), self.row("高中", "gāo zhòng", 4e-9),
                self.row("孙中山", "sūn zhōng shān", 2e-9), self.row("中华", "zhōng huá", 2e-9),
                self.row("中流砥柱", "zhōng liú dǐ zhù", 3e-10), self.row("中间人", "zhōng jiān rén", 5e-10),
                self.row("中不溜", "zhōng bu liū", 0.0, "composed"),
                self.row("东西", "dōng xi", 5e-8), self.row("中", "zhōng", 2e-7)]
        avoid = words.name_like([("孫中山", "孙中山", "Sun1 Zhong1 shan1", ["Dr Sun Yat-sen"]),
                                 ("中華", "中华", "Zhong1 hua2", ["China"]), ("中國", "中国", "Zhong1 guo2", ["China"]),
                                 ("城中", "城中", "cheng2 zhong1", ["see 城中區"]),
                                 ("他媽的", "他妈的", "ta1 ma1 de5", ["(taboo curse) damn it!"]),
                                 ("中間", "中间", "zhong1 jian1", ["the middle", "see 中間人"])])
        self.assertEqual(avoid, {"孙中山", "中华", "中国", "城中", "他妈的"})   # 中间 has a gloss of its own
        got = words.char_words(rows, {"中": ["zhōng", "zhòng"], "西": ["xī"], "东": ["dōng"]}, avoid,
                               {"高中": ("gāo zhōng", 4e-9)})
        self.assertEqual(got[("中", "zhōng")], "中国，其中，高中，中间人，中流砥柱")   # two characters first
        self.assertEqual(got[("中", "zhòng")], "中毒")     # 高中 counts for pinyin-pro's reading only
        self.assertEqual(got[("西", "xī")], "东西")        # a neutral syllable for the full reading
        few = words.char_words(rows, {"中": ["zhōng"]}, avoid, limit=2)
        self.assertEqual(few[("中", "zhōng")], "中国，其中")

    def test_words_not_in_use(self):
        rows = [self.row("衣裳", "yī shang", 6e-10), self.row("霓裳", "ní cháng", 0.0),
                self.row("陈云裳", "chén yún cháng", 3e-12, "pinyin-pro"), self.row("裳衣", "cháng yī", 3e-12, "composed"),
                self.row("倒裳索领", "dào cháng suǒ lǐng", 3e-12, "cnchar-poly"),
                self.row("吃的", "chī de", 0.0), self.row("的话", "de huà", 5e-9), self.row("似的", "shì de", 4e-9),
                self.row("是的", "shì de", 2e-9), self.row("自的", "zì de", 3e-12, "pinyin-pro"),
                self.row("小姑娘的", "xiǎo gū niang de", 2e-11)]
        got = words.char_words(rows, {"裳": ["shang", "cháng"], "的": ["de"]})
        # few in use: the rest fills in, idioms first, no three-character names
        self.assertEqual(got[("裳", "cháng")], "霓裳，倒裳索领，裳衣")
        self.assertEqual(got[("裳", "shang")], "衣裳")
        # enough in use: counted words first (two characters, then longer), then CC-CEDICT's, no others
        self.assertEqual(got[("的", "de")], "的话，似的，是的，小姑娘的，吃的")


if __name__ == "__main__":
    unittest.main()
