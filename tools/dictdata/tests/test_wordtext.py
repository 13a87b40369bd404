"""Word explanations: the quotes and characters the cnchar-data scrape lost,
CC-CEDICT's notation and the order of a word's readings."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import wordtext  # noqa: E402
import words  # noqa: E402


class OpenQuoteTest(unittest.TestCase):
    CASES = [
        # (text, repaired, kinds)
        ("因称其地为中国”，与中土”、中原”、中州”、中华”含义相同。",
         "因称其地为“中国”，与“中土”、“中原”、“中州”、“中华”含义相同。", {"intro": 1, "list": 4}),
        ("把东方一些地区称为中东”或近东”。", "把东方一些地区称为“中东”或“近东”。", {"intro": 1, "list": 1}),
        ("语出《诗经·王风·采葛》一日不见，如三秋兮。”一天不见面。",
         "语出《诗经·王风·采葛》：“一日不见，如三秋兮。”一天不见面。", {"citation": 1}),
        ("②《韩诗外传》卷七夫春树桃李者，秋得其实。”后因以桃李”比喻门生。",
         "②《韩诗外传》卷七：“夫春树桃李者，秋得其实。”后因以“桃李”比喻门生。", {"citation": 1, "phrase": 1}),
        ("有铜都”之称。", "有“铜都”之称。", {"phrase": 1}),
        ("后因称作伐”为作媒。", "后因称“作伐”为作媒。", {"phrase": 1}),
        ("与青眼”相对。", "与“青眼”相对。", {"phrase": 1}),
        ("现金支票”的对称。存款人用以划转帐款的票据。", "“现金支票”的对称。存款人用以划转帐款的票据。", {"start": 1}),
        ("即黑潮”(1261页)。", "即“黑潮”(1261页)。", {"intro": 1}),
        ("②中华人民共和国”的简称。", "②“中华人民共和国”的简称。", {"start": 1}),
        # where the quotation began no word tells: left
        ("19世纪以来，中国”始专指我国全部领土。", "19世纪以来，中国”始专指我国全部领土。", {}),
        ("提出停止内战，一致抗日”的主张。", "提出停止内战，一致抗日”的主张。", {}),
        ("报个暴病身亡”，合族中及地方共递一张保呈。", "报个暴病身亡”，合族中及地方共递一张保呈。", {}),
        # a work's title followed by narrative, not by the quotation
        ("刘肃《大唐新语·隐逸》载卢藏用对他说此中大有佳处，何必在远?”", "刘肃《大唐新语·隐逸》载卢藏用对他说此中大有佳处，何必在远?”", {}),
        # a list head inside a word (共和国) is no head
        ("如中华人民共和国”、鲁迅”。", "如中华人民共和国”、“鲁迅”。", {"list": 1}),
        # a text that kept its opening quotes is not touched
        ("称为“中东”或近东”。", "称为“中东”或近东”。", {}),
    ]

    def test_cases(self):
        for text, want, kinds in self.CASES:
            with self.subTest(text=text):
                got, n = wordtext.repair_open_quotes(text)
                self.assertEqual(got, want)
                self.assertEqual(dict(n), kinds)


class LostCharTest(unittest.TestCase):
    VARIANTS = {"凶": ["㐫"], "搤": ["𢫬"]}

    def variants(self, c):
        return self.VARIANTS.get(c, [])

    CASES = [
        # (word, text, repaired, recovered, boxes)
        ("鬷嘏", '1.亦作"?嘏"。 \n2.见"鬷假"。', '1.亦作"□嘏"。 \n2.见"鬷假"。', 0, 1),
        ("龙鵤", '1.?鸱。猫头鹰。龙，通"?"。', '1.□鸱。猫头鹰。龙，通"□"。', 0, 2),
        ("凶札", '1.亦作"?札"。  2.谓五谷歉收。', '1.亦作"㐫札"。  2.谓五谷歉收。', 1, 0),
        # two lost forms of one word are two characters: not recovered
        ("搤腕", '1.亦作"搤?"。亦作"搤?"。', '1.亦作"搤□"。亦作"搤□"。', 0, 2),
        ("析析", '1.亦作"??3b4a"。  2.象声词。', '1.亦作"□□"。  2.象声词。', 0, 2),
        # question marks stay
        ("庄鲋", '周曰"诺。我且南游吴越之王，激西江之水而迎子，可乎?"', '周曰"诺。我且南游吴越之王，激西江之水而迎子，可乎?"', 0, 0),
        ("析薪", '1."取妻如之何?匪媒不得。"', '1."取妻如之何?匪媒不得。"', 0, 0),
    ]

    def test_cases(self):
        for word, text, want, rec, box in self.CASES:
            with self.subTest(text=text):
                got, n = wordtext.repair_lost_chars(word, text, self.variants)
                self.assertEqual(got, want)
                self.assertEqual((n["recovered"], n["box"]), (rec, box))

    def test_variant_finder(self):
        uh = {"凶": {"kSemanticVariant": "U+342B<kMatthews", "kMandarin": "xiōng"},
              "㐫": {"kMandarin": "xiōng"},
              "天": {"kZVariant": "U+5172", "kMandarin": "tiān"}, "兲": {"kMandarin": "tiān"},
              "窗": {"kSemanticVariant": "U+7A93", "kMandarin": "chuāng"}, "窓": {"kMandarin": "chuāng"}}
        v = wordtext.variant_finder(uh)
        self.assertEqual(v("凶"), ["㐫"])       # outside GBK, same reading
        self.assertEqual(v("窗"), [])           # 窓 is in GBK: it was not lost
        self.assertEqual(v("㐫"), [])           # 凶 is in GBK


class CedictNotationTest(unittest.TestCase):
    CASES = [
        ('(e.g. 打傘|打伞[da3 san3] "to hold an umbrella", 打電話|打电话[da3 dian4 hua4] "to make a phone call", '
         '打手套[da3 shou3 tao4] "to knit gloves")',
         '(e.g. 打伞 (dǎ sǎn) "to hold an umbrella", 打电话 (dǎ diàn huà) "to make a phone call", '
         '打手套 (dǎ shǒu tào) "to knit gloves")'),
        ("(loanword) dozen; Taiwan pr. [da3]", "(loanword) dozen; Taiwan pr. dǎ"),
        ("also pr. [da3 san3]", "also pr. dǎ sǎn"),
        ("CL:處|处[chu4]", "CL:处 (chù)"),
        ("variant of 綠|绿[lu:4]", "variant of 绿 (lǜ)"),
        ("benevolence 仁, righteousness 義|义", "benevolence 仁, righteousness 义"),
        ("see 卡拉OK|卡拉OK[ka3 la1 O K]", "see 卡拉OK (kǎ lā O K)"),
        # not numbered pinyin: kept
        ("from Taiwanese 萵仔菜, Tai-lo pr. [ue-á-tshài]", "from Taiwanese 萵仔菜, Tai-lo pr. [ue-á-tshài]"),
        ("to hit; to strike", "to hit; to strike"),
    ]

    def test_cases(self):
        for gloss, want in self.CASES:
            with self.subTest(gloss=gloss):
                got = words.render_cedict(gloss)
                self.assertEqual(got, want)
                self.assertFalse(words.has_cedict_notation(got) and "Tai-lo" not in got)
        self.assertTrue(words.has_cedict_notation("打傘|打伞[da3 san3]"))
        self.assertTrue(words.has_cedict_notation("Taiwan pr. [da3]"))


class ReadingOrderTest(unittest.TestCase):
    CEDICT = [
        ("打", "打", "da2", ["(loanword) dozen; Taiwan pr. [da3]"]),
        ("打", "打", "da3", ["to hit; to strike"]),
        ("行", "行", "hang2", ["row; line"]),
        ("行", "行", "heng2", ["see 道行[dao4 heng5]"]),
        ("行", "行", "xing2", ["to walk"]),
        ("銀行", "银行", "yin2 hang2", ["bank"]),
        ("長大", "长大", "zhang3 da4", ["to grow up"]),
    ]
    READINGS = {"打": ["dǎ", "dá"], "行": ["xíng", "háng", "héng"]}

    def test_main_reading_first(self):
        rows, _ = words.build_word_rows(self.CEDICT, {}, {}, {}, char_readings=self.READINGS)
        got = [(r["word"], r["spell"]) for r in rows if len(r["word"]) == 1]
        self.assertEqual(got, [("打", "dǎ"), ("打", "dá"), ("行", "xíng"), ("行", "háng"), ("行", "héng")])
        first = next(r for r in rows if r["word"] == "打" and r["spell"] == "dá")
        self.assertEqual(first["content"], "(loanword) dozen; Taiwan pr. dǎ")
        self.assertEqual(first["en"], first["content"])

    def test_longer_word_reading_of_pinyin_pro_first(self):
        ced = [("還好", "还好", "hai2 hao3", ["not bad"]), ("還好", "还好", "huan2 hao3", ["returned"])]
        rows, _ = words.build_word_rows(list(reversed(ced)), {}, {"还好": ("hái hǎo", 1e-6)}, {})
        self.assertEqual([r["spell"] for r in rows], ["hái hǎo", "huán hǎo"])


if __name__ == "__main__":
    unittest.main()
