"""The page around the picture in headless chromium: screen sizes, touch,
axe-core, the keyboard, offline, updates, torvelin.html from disk, copy and
save, a damaged file (page_checks.py says what each check holds)."""
import shutil
import tempfile
import types

import pytest

import browser
import browser_checks as bt
import page_checks as pt
from conftest import built


@pytest.fixture(scope="module")
def env(request):
    site, snap, data_tool, axe = built(request, ["--site", "--snap", "--data-tool", "--axe"],
                                       ["index.html", "runner.js", "page.js", "page.css", "sw.js",
                                        "manifest.webmanifest", "torvelin.html", "icon-192.png"])
    try:
        with open(axe) as f:
            axe_js = f.read()
    except OSError:
        pytest.fail("no axe-core at %s: run tools/setup-deps.sh" % axe)
    work = tempfile.mkdtemp(prefix="torvelin-page-test-")
    copy, _ = browser.site_copy(site, work, dict(bt.FILES, **{"lines.vss": pt.line_ended(bt.FILES["exponents.vss"])}))
    yield types.SimpleNamespace(built=site, site=copy, snap=snap, data_tool=data_tool, axe_js=axe_js, work=work)
    shutil.rmtree(work, ignore_errors=True)


@pytest.fixture(scope="module")
def base(env):
    with browser.serve(env.site) as url:
        yield url


def test_every_screen_size_all_in_view_frames_unchanged(env, base):
    pt.check_viewports(base, env.snap, env.work)


def test_on_screen_keys_type_the_programs_keys(env, base):
    pt.check_touch(base, env.snap, env.work)


def test_two_fingers_zoom_and_type_nothing(env, base):
    pt.check_pinch(base, env.snap, env.work)


def test_axe_core_finds_no_violation_on_any_screen(env, base):
    pt.check_axe(base, env.axe_js)


def test_tab_leaves_the_picture_and_comes_back(env, base):
    pt.check_tab(base, env.snap, env.work)


def test_enter_in_the_date_field_goes_there(env, base):
    pt.check_go_by_enter(base, env.snap, env.work)


def test_the_pages_words(base):
    pt.check_words(base)


def test_offline_after_one_visit(env):
    pt.check_offline(env.site, env.snap, env.work)


def test_a_returning_visitor_gets_each_new_build(env):
    pt.check_update(env.built, env.snap, env.work)


def test_torvelin_html_runs_from_disk(env):
    pt.check_file_url(env.site, env.snap, env.work)


def test_description_table_copy_and_save_picture(env):
    pt.check_take_away(env.site, env.snap, env.data_tool, env.work)


def test_copy_for_the_spreadsheets_of_nl_de_and_en(env):
    pt.check_copy_locales(env.site)


def test_a_line_ended_file_named_shown_and_repaired(env, base):
    pt.check_damaged(base, env.site, env.snap, env.data_tool, env.axe_js, env.work)
