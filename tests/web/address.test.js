// What the page makes of the words in its address on a phone: those sharing
// sites add pass unsaid, the rest make one line that takes nothing from the
// picture and goes when dismissed, and a flag's value is read.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./browser');

// A phone across: three device pixels to a CSS pixel, a touch screen.
async function phonePage(browser, query) {
  const page = await web.openPhonePage(browser, 844, 390, query);
  await web.waitForFrameIn(page, 'title');
  return page;
}

// The picture's size and the notes as the player sees them.
function seen(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const notes = document.getElementById('notes');
    const text = document.getElementById('notes-text');
    const r = notes.getBoundingClientRect();
    return {
      picture: `${canvas.width}x${canvas.height}`,
      notes: notes.hidden ? null : { text: text.textContent, height: r.height, lineHeight: text.offsetHeight,
                                     scrollWidth: text.scrollWidth, width: text.clientWidth, bottom: r.bottom },
      pageHeight: innerHeight,
    };
  });
}

const kSharingWords = '?utm_source=facebook&utm_medium=social&utm_campaign=launch&utm_content=post' +
  '&fbclid=IwAR2xYz&gclid=Cj0KCQiA';

test('on a phone, the words in the address never take the picture away', { timeout: 180000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());
  const plain = await phonePage(browser, '');
  const without = await seen(plain);
  assert.equal(without.notes, null);
  await plain.close();

  await t.test('six words a sharing site adds: nothing said, the same picture', async () => {
    const page = await phonePage(browser, kSharingWords);
    const s = await seen(page);
    assert.equal(s.notes, null, 'nothing said about them');
    assert.equal(s.picture, without.picture);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('sixty words it does not know: one line that counts them, dismissed', async () => {
    let query = '?seed=3';
    for (let i = 0; i < 60; i++) query += `&word${i}=${i}`;
    const page = await phonePage(browser, query);
    const s = await seen(page);
    assert.equal(s.picture, without.picture);
    assert.ok(s.notes, 'a line');
    assert.match(s.notes.text, /^60 words of the address were not understood: /);
    assert.ok(s.notes.height < 2 * s.notes.lineHeight, `one line, not ${s.notes.height} px of them`);
    assert.ok(s.notes.scrollWidth > s.notes.width, 'cut to the screen\'s width');
    assert.ok(s.notes.bottom <= s.pageHeight, 'on the page');
    // The seed was taken all the same.
    assert.equal(await page.evaluate(() => window.pipelink.status.phase), 'title');
    await page.tap('#notes-close');
    const after = await seen(page);
    assert.equal(after.notes, null, 'dismissed');
    assert.equal(after.picture, without.picture);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

test('a flag\'s value is read: =0 leaves it off, a value it does not take is said', { timeout: 180000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());
  // Off: the title plays, as with no word at all.
  for (const query of ['?skip-intro=0', '?skip-intro=no', '?skip-intro=false']) {
    const page = await web.openPage(browser);
    await page.goto(web.pageUrl + query);
    await web.waitForFrameIn(page, 'title');
    assert.equal((await seen(page)).notes, null, query);
    await page.close();
  }
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?instant-drawing=yes&skip-intro');
  await web.waitForFrameIn(page, 'level');
  const s = await seen(page);
  assert.equal(s.notes && s.notes.text,
    '?instant-drawing takes no value, or 0, no or false to leave it off, so it is off, not "yes"');
  await page.close();
});
