// Steps the roof screens share in the real window: the satellite photo
// with its pin, and the house-type card.

/** Waits for the satellite photo (a 64-pixel PNG from the fake) to be drawn with its pin. */
export const photoWithPin = (page) =>
	page.until(
		`const img = document.querySelector('.photo img'); return Boolean(img && img.complete && img.naturalWidth === 64 && document.querySelector('.photo .pin'));`,
		'the photo with its pin'
	);

/** Answers "What kind of house is it?" with the card whose label starts with `type`. */
export async function pickHouse(page, type) {
	await page.shows('What kind of house is it?');
	await page.until(
		`const card = [...document.querySelectorAll('label')].find((l) => l.innerText.trim().startsWith(${JSON.stringify(type)})); if (!card) return false; card.click(); return true;`,
		`the ${type} card`
	);
}
